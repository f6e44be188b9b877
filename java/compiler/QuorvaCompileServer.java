import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.EOFException;
import java.io.File;
import java.io.FileDescriptor;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.charset.Charset;
import javax.tools.JavaCompiler;
import javax.tools.ToolProvider;

// Quorva's compile server: compiles with the JDK's own compiler inside a JVM that stays up, so a
// compile costs the compile alone, not the start of a JVM and the loading of javac.
//
// Requests come on standard input and answers go to standard output, both binary, numbers big
// endian:
//   start   the server writes "QCS1" once it can compile, or "QCS0" when this JVM has no compiler
//   request int count, then per argument an int length and the argument's bytes, in the file
//           system's encoding, exactly as javac would get them on its command line
//   answer  int exit status, int length, the bytes javac writes on its standard output and error
//           (merged in the order written)
// The server ends when its input ends (Quorva ended, however it ended), and after `idleSeconds`
// (the first argument) without a request.
public final class QuorvaCompileServer {
    private static volatile long lastRequest = System.nanoTime();
    private static volatile boolean busy = false;

    public static void main(String[] args) throws IOException {
        final long idleNanos = (args.length > 0 ? Long.parseLong(args[0]) : 600L) * 1000000000L;
        // What is written through System.out or System.err from here on would corrupt the answers.
        final DataOutputStream answers =
            new DataOutputStream(new FileOutputStream(FileDescriptor.out));
        final PrintStream discard = new PrintStream(new ByteArrayOutputStream() {
            @Override
            public synchronized void write(byte[] b, int off, int len) {}
            @Override
            public synchronized void write(int b) {}
        });
        System.setOut(discard);
        final DataInputStream requests =
            new DataInputStream(new FileInputStream(FileDescriptor.in));

        // The class path javac uses when none is given is the one its launcher would use:
        // $CLASSPATH, else the working folder; never the server's own.
        System.setProperty("application.home", System.getProperty("java.home"));
        final String classPath = System.getenv("CLASSPATH");
        if (classPath != null)
            System.setProperty("env.class.path", classPath);
        else
            System.clearProperty("env.class.path");

        final JavaCompiler compiler = ToolProvider.getSystemJavaCompiler();
        answers.writeBytes(compiler == null ? "QCS0" : "QCS1");
        answers.flush();
        if (compiler == null)
            System.exit(0);

        final Thread idle = new Thread(new Runnable() {
            public void run() {
                for (;;) {
                    try {
                        Thread.sleep(1000);
                    } catch (InterruptedException e) {
                        return;
                    }
                    if (!busy && System.nanoTime() - lastRequest > idleNanos)
                        System.exit(0);
                }
            }
        });
        idle.setDaemon(true);
        idle.start();

        final Charset names = fileNameCharset();
        for (;;) {
            final String[] arguments;
            try {
                final int count = requests.readInt();
                busy = true;
                arguments = new String[count];
                for (int i = 0; i < count; i++) {
                    final byte[] bytes = new byte[requests.readInt()];
                    requests.readFully(bytes);
                    arguments[i] = new String(bytes, names);
                }
            } catch (EOFException e) {
                System.exit(0);
                return;
            }
            final ByteArrayOutputStream output = new ByteArrayOutputStream();
            int status;
            try {
                status = compiler.run(null, output, output, arguments);
            } catch (Throwable t) {
                // Quorva then compiles with javac itself.
                System.exit(3);
                return;
            }
            answers.writeInt(status);
            answers.writeInt(output.size());
            output.writeTo(answers);
            answers.flush();
            lastRequest = System.nanoTime();
            busy = false;
        }
    }

    // The encoding the launcher decodes command line arguments with.
    private static Charset fileNameCharset() {
        final String name = System.getProperty("sun.jnu.encoding");
        try {
            if (name != null)
                return Charset.forName(name);
        } catch (RuntimeException e) {
            // an encoding this JVM cannot name: the default one
        }
        return Charset.defaultCharset();
    }
}
