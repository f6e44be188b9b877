import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.lang.reflect.InvocationTargetException;

// The start of Quorva's interactions helper, built for Java 8 so that it runs on any JDK the user
// may choose: on a JDK that has JShell (9 and later) it hands over to QuorvaInteractionsEngine,
// which holds the protocol; on an older one it says so in the protocol's own words
// ("QI0" <tab> reason) and ends, where the engine's newer class file could not even be loaded.
public final class QuorvaInteractions {
    public static void main(String[] args) throws Exception {
        try {
            Class.forName("jdk.jshell.JShell");
        } catch (ClassNotFoundException e) {
            refuse("no JShell in Java " + System.getProperty("java.version"));
            return;
        }
        try {
            Class.forName("QuorvaInteractionsEngine")
                .getMethod("main", String[].class)
                .invoke(null, (Object) args);
        } catch (InvocationTargetException e) {
            final Throwable cause = e.getCause();
            if (cause instanceof Exception)
                throw (Exception) cause;
            throw (Error) cause;
        }
    }

    private static void refuse(String reason) throws IOException {
        final OutputStream out = new FileOutputStream(FileDescriptor.out);
        out.write(("QI0\t" + reason.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")
                   + "\n").getBytes("UTF-8"));
        out.flush();
    }
}
