package io.github.norvane.quorva;

import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.io.PrintStream;
import java.nio.channels.FileChannel;
import java.nio.charset.Charset;

/**
 * A Java agent for a learner's program run by Quorva: everything the program writes to
 * System.err (its stack traces, the launcher's errors) still goes to the terminal, in the same
 * bytes and in the same order with what it writes to System.out, and is also copied into the file
 * named by the environment variable QUORVA_ERROR_LOG, which Quorva reads after the run.
 * Nothing else about the program changes; without the variable, or when the file cannot be
 * written, the agent does nothing.
 */
public final class ErrorCapture {
    // A program that writes without end must not fill the temporary folder (often in memory):
    // past this size the file starts again, so it always ends with the latest output.
    private static final long LIMIT = 1 << 20;

    private ErrorCapture() {}

    public static void premain(String options) {
        final String path = System.getenv("QUORVA_ERROR_LOG");
        if (path == null || path.length() == 0)
            return;
        try {
            final PrintStream terminal = System.err;
            final FileOutputStream file = new FileOutputStream(path);
            System.setErr(new PrintStream(new Tee(terminal, file), true, charsetOf(terminal)));
        } catch (Throwable e) {
            // The program runs as it would have without Quorva.
        }
    }

    // The encoding System.err had, so the terminal gets the bytes it would have got.
    private static String charsetOf(PrintStream stream) {
        try {
            // PrintStream.charset() exists from Java 18 on.
            Object charset = PrintStream.class.getMethod("charset").invoke(stream);
            return ((Charset) charset).name();
        } catch (Throwable e) {
            String name = System.getProperty("sun.stderr.encoding");
            if (name != null && Charset.isSupported(name))
                return name;
            return Charset.defaultCharset().name();
        }
    }

    private static final class Tee extends OutputStream {
        private final PrintStream terminal;
        private final FileOutputStream file;
        private final FileChannel channel;
        private long written;
        private boolean broken;

        Tee(PrintStream terminal, FileOutputStream file) {
            this.terminal = terminal;
            this.file = file;
            this.channel = file.getChannel();
        }

        @Override
        public void write(int b) {
            write(new byte[] {(byte) b}, 0, 1);
        }

        @Override
        public void write(byte[] bytes, int offset, int length) {
            terminal.write(bytes, offset, length);
            if (broken)
                return;
            try {
                if (written + length > LIMIT) {
                    channel.truncate(0);
                    channel.position(0);
                    written = 0;
                }
                file.write(bytes, offset, length);
                written += length;
            } catch (IOException e) {
                broken = true; // the copy is lost; the terminal still gets everything
            }
        }

        @Override
        public void flush() {
            terminal.flush();
        }

        @Override
        public void close() {
            terminal.close();
            try {
                file.close();
            } catch (IOException e) {
                // nothing more is copied either way
            }
        }
    }
}
