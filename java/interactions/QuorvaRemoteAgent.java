import java.io.InputStream;
import java.io.OutputStream;
import java.io.PrintStream;
import java.io.UnsupportedEncodingException;
import java.net.InetAddress;
import java.net.Socket;
import java.util.HashMap;
import java.util.Map;
import java.util.function.Consumer;
import jdk.jshell.execution.RemoteExecutionControl;
import jdk.jshell.execution.Util;

// The snippets' side of QuorvaExecutionControl, the main class of the JVM the snippets run in:
// JShell's own remote agent (RemoteExecutionControl, which the debugger stops), over a socket
// that sends each piece at once. Without that, each answer of a few small writes waits on the
// loopback for the other side's delayed acknowledgement (40 ms a piece on Linux).
//
//   java ... QuorvaRemoteAgent PORT
public final class QuorvaRemoteAgent {
    public static void main(String[] args) throws Exception {
        final Socket socket = new Socket(InetAddress.getLoopbackAddress(), Integer.parseInt(args[0]));
        socket.setTcpNoDelay(true);
        final InputStream in = socket.getInputStream();
        final OutputStream out = socket.getOutputStream();
        final Map<String, Consumer<OutputStream>> outputs = new HashMap<>();
        // UTF-8 whatever the locale: the helper reads it so.
        outputs.put("out", stream -> System.setOut(utf8(stream)));
        outputs.put("err", stream -> System.setErr(utf8(stream)));
        final Map<String, Consumer<InputStream>> inputs = new HashMap<>();
        inputs.put("in", System::setIn);
        Util.forwardExecutionControlAndIO(new RemoteExecutionControl(), in, out, outputs, inputs);
    }

    private static PrintStream utf8(OutputStream stream) {
        try {
            return new PrintStream(stream, true, "UTF-8");
        } catch (UnsupportedEncodingException e) {
            throw new IllegalStateException(e);
        }
    }
}
