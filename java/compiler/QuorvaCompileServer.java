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
import java.io.OutputStream;
import java.io.OutputStreamWriter;
import java.io.Writer;
import java.net.URI;
import java.nio.ByteBuffer;
import java.nio.charset.Charset;
import java.nio.charset.CharsetDecoder;
import java.nio.charset.CodingErrorAction;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;
import javax.tools.FileObject;
import javax.tools.ForwardingJavaFileManager;
import javax.tools.JavaCompiler;
import javax.tools.JavaFileManager;
import javax.tools.JavaFileObject;
import javax.tools.SimpleJavaFileObject;
import javax.tools.StandardJavaFileManager;
import javax.tools.ToolProvider;

// Quorva's compile server: compiles with the JDK's own compiler inside a JVM that stays up, so a
// compile costs the compile alone, not the start of a JVM and the loading of javac.
//
// Requests come on standard input and answers go to standard output, both binary, numbers big
// endian:
//   start   the server writes "QCS2" once it can compile and check, or "QCS0" when this JVM has
//           no compiler
//   request int count, then per argument an int length and the argument's bytes, in the file
//           system's encoding, exactly as javac would get them on its command line
//   check   int -1, then the arguments as in a request, then the checked file's path (int length,
//           bytes, as the file's argument names it) and its text (int length, the bytes as the
//           file would hold them): javac compiles that text in place of the file, with the
//           other files as they are on disk, and writes nothing anywhere
//   answer  int exit status, int length, the bytes javac writes on its standard output and error
//           (merged in the order written); the same for a check, as javac would have said it of
//           the file holding that text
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
        answers.writeBytes(compiler == null ? "QCS0" : "QCS2");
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
            String checked = null;
            byte[] text = null;
            try {
                int count = requests.readInt();
                busy = true;
                final boolean check = count == CHECK;
                if (check)
                    count = requests.readInt();
                arguments = new String[count];
                for (int i = 0; i < count; i++)
                    arguments[i] = new String(readBytes(requests), names);
                if (check) {
                    checked = new String(readBytes(requests), names);
                    text = readBytes(requests);
                }
            } catch (EOFException e) {
                System.exit(0);
                return;
            }
            final ByteArrayOutputStream output = new ByteArrayOutputStream();
            int status;
            try {
                status = checked == null ? compiler.run(null, output, output, arguments)
                                         : check(compiler, arguments, checked, text, output);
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

    private static final int CHECK = -1;
    // javac's status for arguments it cannot work with: what was checked cannot be told.
    private static final int CHECK_REFUSED = 2;

    private static byte[] readBytes(DataInputStream in) throws IOException {
        final int length = in.readInt();
        if (length < 0)
            throw new EOFException(); // no request of Quorva's
        final byte[] bytes = new byte[length];
        in.readFully(bytes);
        return bytes;
    }

    // Compiles `text` as the file `path` with javac's `arguments` (options and files as on its
    // command line), with javac's exit status and its words as it would write them.
    private static int check(JavaCompiler compiler, String[] arguments, String path, byte[] text,
                             OutputStream output) throws IOException {
        final List<String> options = new ArrayList<String>();
        final List<String> files = new ArrayList<String>();
        String encoding = null;
        for (int i = 0; i < arguments.length; i++) {
            final String argument = arguments[i];
            int values = compiler.isSupportedOption(argument);
            if (values < 0 && argument.startsWith("-"))
                values = argument.equals("-encoding") || argument.equals("-sourcepath")
                                 || argument.equals("-classpath") || argument.equals("-cp")
                                 || argument.equals("-d")
                             ? 1
                             : 0;
            if (values < 0 || (!argument.startsWith("-") && argument.endsWith(".java"))) {
                files.add(argument);
                continue;
            }
            options.add(argument);
            for (int v = 0; v < values && i + 1 < arguments.length; v++) {
                options.add(arguments[++i]);
                if (argument.equals("-encoding"))
                    encoding = arguments[i];
            }
        }
        final Writer out = new OutputStreamWriter(output, Charset.defaultCharset());
        final StandardJavaFileManager disk =
            compiler.getStandardFileManager(null, null, Charset.defaultCharset());
        final Charset charset;
        try {
            charset = encoding == null ? Charset.defaultCharset() : Charset.forName(encoding);
        } catch (RuntimeException e) {
            return CHECK_REFUSED; // Compile says what javac says of it
        }
        final MemoryFile page = new MemoryFile(path, decode(text, charset));
        final JavaFileObject onDisk = disk.getJavaFileObjects(new File(path)).iterator().next();
        final List<JavaFileObject> units = new ArrayList<JavaFileObject>();
        boolean listed = false;
        for (String file : files) {
            if (file.equals(path)) {
                units.add(page);
                listed = true;
            } else {
                units.add(disk.getJavaFileObjects(new File(file)).iterator().next());
            }
        }
        if (!listed)
            units.add(page);
        final JavaFileManager memory = new PageFileManager(disk, page, onDisk);
        boolean success;
        try {
            success = compiler.getTask(out, memory, null, options, null, units).call();
        } catch (IllegalArgumentException e) {
            return CHECK_REFUSED; // options a task refuses: Compile says what javac says of them
        }
        out.close();
        memory.close();
        return success ? 0 : 1;
    }

    // The text as javac decodes a source: a byte that is no character of the encoding becomes
    // the replacement character, as javac's own reader makes it.
    private static String decode(byte[] text, Charset charset) throws IOException {
        final CharsetDecoder decoder = charset.newDecoder()
                                           .onMalformedInput(CodingErrorAction.REPLACE)
                                           .onUnmappableCharacter(CodingErrorAction.REPLACE);
        return decoder.decode(ByteBuffer.wrap(text)).toString();
    }

    // The checked file: its text from the request, named as its argument names it, so that
    // javac's messages name it as they name the file.
    private static final class MemoryFile extends SimpleJavaFileObject {
        private final String path;
        private final String text;

        MemoryFile(String path, String text) {
            super(new File(path).getAbsoluteFile().toURI(), JavaFileObject.Kind.SOURCE);
            this.path = path;
            this.text = text;
        }

        @Override
        public String getName() {
            return path;
        }

        @Override
        public CharSequence getCharContent(boolean ignoreEncodingErrors) {
            return text;
        }

        @Override
        public long getLastModified() {
            return System.currentTimeMillis();
        }
    }

    // A class file or any other output that goes nowhere.
    private static final class Discarded extends SimpleJavaFileObject {
        Discarded(String name, JavaFileObject.Kind kind) {
            super(URI.create("discarded:///" + name.replace('.', '/') + kind.extension), kind);
        }

        @Override
        public OutputStream openOutputStream() {
            return new OutputStream() {
                @Override
                public void write(int b) {}
                @Override
                public void write(byte[] b, int off, int len) {}
            };
        }

        @Override
        public Writer openWriter() {
            return new OutputStreamWriter(openOutputStream());
        }
    }

    // The files as on disk, but for the checked file, whose text is the page's, and every
    // output, which is discarded: a check writes nothing, makes no folder, touches no file.
    private static final class PageFileManager
        extends ForwardingJavaFileManager<StandardJavaFileManager> {
        private final MemoryFile page;
        private final JavaFileObject onDisk;

        PageFileManager(StandardJavaFileManager disk, MemoryFile page, JavaFileObject onDisk) {
            super(disk);
            this.page = page;
            this.onDisk = onDisk;
        }

        @Override
        public Iterable<JavaFileObject> list(Location location, String packageName,
                                             Set<JavaFileObject.Kind> kinds, boolean recurse)
            throws IOException {
            // The file on disk is the page's older text: javac never reads it.
            final List<JavaFileObject> found = new ArrayList<JavaFileObject>();
            for (JavaFileObject file : super.list(location, packageName, kinds, recurse)) {
                if (file.getKind() != JavaFileObject.Kind.SOURCE
                    || !fileManager.isSameFile(file, onDisk))
                    found.add(file);
            }
            return found;
        }

        @Override
        public boolean isSameFile(FileObject a, FileObject b) {
            if (a == page || b == page)
                return a == b;
            return super.isSameFile(a, b);
        }

        @Override
        public JavaFileObject getJavaFileForInput(Location location, String className,
                                                  JavaFileObject.Kind kind) throws IOException {
            final JavaFileObject file = super.getJavaFileForInput(location, className, kind);
            return file != null && kind == JavaFileObject.Kind.SOURCE
                           && fileManager.isSameFile(file, onDisk)
                       ? page
                       : file;
        }

        @Override
        public JavaFileObject getJavaFileForOutput(Location location, String className,
                                                   JavaFileObject.Kind kind, FileObject sibling) {
            return new Discarded(className, kind);
        }

        @Override
        public FileObject getFileForOutput(Location location, String packageName,
                                           String relativeName, FileObject sibling) {
            return new Discarded(packageName + "." + relativeName, JavaFileObject.Kind.OTHER);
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
