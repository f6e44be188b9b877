import java.io.BufferedReader;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.FileDescriptor;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.OutputStream;
import java.io.OutputStreamWriter;
import java.io.PrintStream;
import java.io.Writer;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.concurrent.LinkedBlockingQueue;
import jdk.jshell.Diag;
import jdk.jshell.EvalException;
import jdk.jshell.ExpressionSnippet;
import jdk.jshell.ImportSnippet;
import jdk.jshell.JShell;
import jdk.jshell.MethodSnippet;
import jdk.jshell.Snippet;
import jdk.jshell.SnippetEvent;
import jdk.jshell.SourceCodeAnalysis;
import jdk.jshell.TypeDeclSnippet;
import jdk.jshell.UnresolvedReferenceException;
import jdk.jshell.VarSnippet;

// Quorva's interactions helper: evaluates Java typed by the learner, a line or a few at a time,
// with the JDK's JShell, keeping what was declared for the next input.
//
//   java -cp quorva-interactions.jar QuorvaInteractions OUTPUT_LIMIT HEAP_MB
//
// The snippets run in a JVM of their own that JShell starts and drives through the debugger
// interface (its JDI engine), so that a runaway input can be stopped (the debugger makes the
// running thread throw) while the state it ran in stays. That JVM gets a heap of HEAP_MB, an
// empty standard input, UTF-8 for its output whatever the locale, and this JVM's language; its
// class path is the one of the last RESET. javac, inside this JVM, writes its messages in this
// JVM's language (-Duser.language).
//
// Protocol: lines both ways, UTF-8 whatever the locale, each ended by "\n". A line is fields
// separated by tabs; inside a field "\\" stands for a backslash, "\n" for a line break, "\r" for
// a carriage return and "\t" for a tab.
//   greeting  "QI1" version   once the first state is up (version: java.version)
//             "QI0" reason    this JVM cannot evaluate (no JShell); the helper then ends
//   request   "EVAL" source   evaluates the source: one snippet or several, on one line or more
//             "RESET" path    drops every declaration for a new state whose class path is
//                             `path` (the system's path separator between entries; empty: none).
//                             Snippets cannot name classes of the unnamed package, so those of
//                             the folders' sources that compiled are declared from the sources.
//             "STOP"          stops the input being evaluated; it has no answer of its own, the
//                             evaluation's answer says STOPPED. Ignored when nothing runs.
//   answer    to EVAL and RESET, lines of these kinds in the order things happened, then "END":
//             "INCOMPLETE"                  the source is unfinished (an open "{", an operator at
//                                           its end ...): nothing of it was evaluated
//             "VALUE" name type value       a variable's or an expression's value: for "1 + 1"
//                                           "$1" "int" "2", for int x = 5; "x" "int" "5"
//             "DECLARED" kind name unresolved replaced
//                                           a declaration: kind is class, interface, enum,
//                                           record, annotation, method or import; a method's
//                                           name holds its parameter types ("twice(int)");
//                                           unresolved names what it waits for ("variable x",
//                                           joined by ", "), replaced is 1 when it took the
//                                           place of an earlier one
//             "DIAG" kind line column message
//                                           javac's error or warning (kind "error", "warning"):
//                                           line and column from 1 in the source sent, the column
//                                           counted in UTF-16 units; 0 0 when it has no place.
//                                           The message is javac's with its detail lines.
//             "EXCEPTION" class message trace
//                                           an exception the input threw and did not catch; the
//                                           trace is its "at ..." lines
//             "UNRESOLVED" name unresolved  the input used `name`, which waits for `unresolved`
//             "OUT" text, "ERR" text        what the snippets wrote on System.out, System.err
//             "LIMITED"                     they wrote more than OUTPUT_LIMIT bytes since the last
//                                           answer: the input was stopped and the rest is dropped
//             "STOPPED"                     the input was stopped by STOP
//             "ENDED"                       the input ended the JVM it ran in (System.exit ...),
//                                           or did not end within 5 s of its stop (it caught what
//                                           stops it): a new state with the same class path took
//                                           its place
//             "FAILED" reason               the state could not be made again; the next RESET
//                                           tries again
//             "FILE" name                   the events after it, up to the next FILE, come from
//                                           declaring the learner's source file `name` (its
//                                           declarations, and its errors at their place in it);
//                                           after "FILE" "" they are the input's again. A RESET
//                                           and a new state after ENDED declare the files.
// The snippets after one that was stopped, limited or ended are not evaluated. The helper ends
// when its input ends (Quorva ended, however it ended), and the snippets' JVM with it.
public final class QuorvaInteractionsEngine {
    private static final Object lock = new Object();
    private static JShell state;         // under lock
    private static boolean evaluating;   // under lock
    private static boolean stopAsked;    // under lock
    // Requests are numbered as they come; STOP stops every one up to the last that came before
    // it, whether it runs or still waits, so that a STOP sent right after its EVAL is never lost.
    private static long received;        // under lock
    private static long stopUpTo;        // under lock
    private static long current;         // under lock: the request being answered
    private static boolean limitReached; // under lock
    private static long evaluation;      // under lock: counts the snippets evaluated
    private static boolean stateEnded;   // under lock: the state's JVM ended
    private static String classPath = "";
    // The largest learner's source declared from its file, as Quorva's editor holds at most.
    private static final long kSourceLimit = 64L << 20;
    // How long a stopped input may take to end before its state is given up.
    private static final long kStopPatience = 5_000_000_000L;
    private static boolean fresh; // nothing was evaluated in the state yet
    private static long outputLimit;
    private static int heapMegabytes;
    private static Writer answers;

    // What the snippets wrote since the last answer, in the order written: one entry per run of
    // one stream.
    private static final List<Object[]> output = new ArrayList<>(); // {Boolean err, buffer}
    private static long outputBytes;
    private static boolean outputDropped; // under output: bytes past the limit were dropped
    // While a stopped input's output is fenced off (see evaluate): the fence, and per stream (out,
    // err) what came and waits for its fence; null once the fence came. Under output.
    private static byte[] fenceBytes;
    private static final ByteArrayOutputStream[] fenceHeld = new ByteArrayOutputStream[2];
    private static long fences;

    public static void main(String[] args) throws Exception {
        outputLimit = args.length > 0 ? Long.parseLong(args[0]) : 8L << 20;
        heapMegabytes = args.length > 1 ? Integer.parseInt(args[1]) : 256;
        answers = new OutputStreamWriter(new FileOutputStream(FileDescriptor.out),
                                         StandardCharsets.UTF_8);
        // Only the protocol goes to standard output.
        System.setOut(new PrintStream(new OutputStream() {
            @Override
            public void write(int b) {}
            @Override
            public void write(byte[] b, int off, int len) {}
        }));

        final String failure = newState();
        if (failure != null) {
            send("QI0", failure);
            answers.flush();
            System.exit(0);
        }
        send("QI1", System.getProperty("java.version"));
        answers.flush();

        final LinkedBlockingQueue<String> requests = new LinkedBlockingQueue<>();
        final Thread reader = new Thread(() -> readRequests(requests), "requests");
        reader.setDaemon(true);
        reader.start();
        for (;;) {
            final String[] request = fields(requests.take());
            synchronized (lock) {
                ++current;
            }
            switch (request[0]) {
            case "EVAL":
                evaluate(request.length > 1 ? request[1] : "");
                break;
            case "RESET":
                final String wanted = request.length > 1 ? request[1] : "";
                final String reason;
                if (fresh && classPath.isEmpty()) {
                    // Nothing was evaluated in it yet: the class path is only added.
                    classPath = wanted;
                    reason = addClassPath(state);
                } else {
                    classPath = wanted;
                    reason = newState();
                }
                if (reason == null)
                    loadClasses();
                flushOutput();
                if (reason != null)
                    send("FAILED", reason);
                break;
            default:
                break; // a request of a later Quorva: an empty answer
            }
            send("END");
            answers.flush();
        }
    }

    private static void readRequests(LinkedBlockingQueue<String> requests) {
        try {
            final BufferedReader in = new BufferedReader(
                new InputStreamReader(new FileInputStream(FileDescriptor.in),
                                      StandardCharsets.UTF_8));
            for (String line; (line = in.readLine()) != null;) {
                if (line.equals("STOP")) {
                    synchronized (lock) {
                        stopUpTo = received;
                    }
                    stop(false);
                } else {
                    synchronized (lock) {
                        ++received;
                    }
                    requests.add(line);
                }
            }
        } catch (IOException e) {
            // as the end of the input
        }
        // Quorva ended: so do the snippets' JVM and this one, whatever runs.
        final Thread halt = new Thread(() -> {
            try {
                Thread.sleep(3000);
            } catch (InterruptedException e) {
                // halt now
            }
            Runtime.getRuntime().halt(0);
        });
        halt.setDaemon(true);
        halt.start();
        synchronized (lock) {
            if (state != null)
                new Thread(state::close).start();
        }
        try {
            halt.join();
        } catch (InterruptedException e) {
            Runtime.getRuntime().halt(0);
        }
    }

    // Stops the running input, if one runs; `limit` when its output went past the limit.
    private static void stop(boolean limit) {
        final JShell running;
        final long which;
        synchronized (lock) {
            if (!evaluating || (limit ? limitReached : stopAsked))
                return;
            if (limit)
                limitReached = true;
            else
                stopAsked = true;
            running = state;
            which = evaluation;
        }
        // JShell stops only code that runs: asked while the snippet is still being compiled, it
        // does nothing. So it is asked again until the evaluation ends. Not on the thread that
        // brought the output, as stopping waits for the snippets' JVM.
        // An input that catches what stops it, or a stop that broke JShell's channel to the
        // snippets' JVM (it lands anywhere, also inside the writing of its output), would leave
        // the evaluation running for ever: after kStopPatience the state is closed, and so ends.
        final long asked = System.nanoTime();
        new Thread(() -> {
            for (;;) {
                synchronized (lock) {
                    if (!evaluating || evaluation != which)
                        return;
                }
                try {
                    if (System.nanoTime() - asked > kStopPatience) {
                        running.close();
                        return;
                    }
                    running.stop();
                } catch (RuntimeException e) {
                    return; // it ended meanwhile
                }
                try {
                    Thread.sleep(100);
                } catch (InterruptedException e) {
                    return;
                }
            }
        }, "stop").start();
    }

    // Makes a new state with the class path; the reason when it cannot be made.
    private static String newState() {
        final JShell old;
        synchronized (lock) {
            old = state;
            state = null;
        }
        if (old != null)
            old.close();
        final List<String> options = new ArrayList<>();
        options.add("-Xmx" + heapMegabytes + "m");
        options.add("-XX:+UseSerialGC");
        // Japanese output arrives as written, whatever the locale and the JDK's version.
        for (String property : new String[] {"file.encoding", "stdout.encoding", "stderr.encoding",
                                             "sun.stdout.encoding", "sun.stderr.encoding"})
            options.add("-D" + property + "=UTF-8");
        for (String property : new String[] {"user.language", "user.country"}) {
            final String value = System.getProperty(property);
            if (value != null && !value.isEmpty())
                options.add("-D" + property + "=" + value);
        }
        final JShell.Builder builder = JShell.builder()
                                           .in(new ByteArrayInputStream(new byte[0]))
                                           .out(new PrintStream(new Capture(false), true))
                                           .err(new PrintStream(new Capture(true), true))
                                           .remoteVMOptions(options.toArray(new String[0]));
        JShell made;
        try {
            // A JDI engine, whose Stop ends a runaway snippet and keeps the state (the local one
            // would stop a thread with Thread.stop, which newer JDKs no longer have): Quorva's,
            // whose socket does not wait on small writes, else JShell's own.
            made = builder
                       .executionEngine(new QuorvaExecutionControl.Provider(
                                            System.getProperty("java.class.path")),
                                        null)
                       .build();
        } catch (RuntimeException e) {
            try {
                made = builder
                           .executionEngine("failover:0(jdi:hostname(localhost)),"
                                            + "1(jdi:launch(true)),2(jdi)")
                           .build();
            } catch (RuntimeException again) {
                return String.valueOf(again.getMessage());
            }
        }
        final String failure = addClassPath(made);
        if (failure != null) {
            made.close();
            return failure;
        }
        made.onShutdown(closed -> {
            synchronized (lock) {
                if (closed == state)
                    stateEnded = true;
            }
        });
        synchronized (lock) {
            state = made;
            stateEnded = false;
        }
        fresh = true;
        // javac's first parse is slow: done now, not at the learner's first input.
        made.sourceCodeAnalysis().analyzeCompletion("1 + 1");
        return null;
    }

    // Puts the class path on a state; the reason when it cannot.
    private static String addClassPath(JShell shell) {
        if (shell == null)
            return "no state";
        try {
            for (String entry : classPath.split(java.io.File.pathSeparator)) {
                if (!entry.isEmpty())
                    shell.addToClasspath(entry);
            }
        } catch (RuntimeException e) {
            return String.valueOf(e.getMessage());
        }
        return null;
    }

    // A new state with the class path and the learner's classes; the reason when it cannot be
    // made.
    private static String renewState() throws IOException {
        final String reason = newState();
        if (reason == null)
            loadClasses();
        return reason;
    }

    // Snippets cannot name a class of the unnamed package (JShell's own are in a package), where
    // a learner's classes mostly are: so each such class, in a source file of a class path folder
    // with its class file beside it no older than it (it compiled), is declared from its source,
    // as javac read it (windows-31j). Classes in packages come through the class path itself.
    private static void loadClasses() throws IOException {
        final JShell shell;
        synchronized (lock) {
            shell = state;
        }
        boolean loaded = false;
        final java.util.regex.Pattern named =
            java.util.regex.Pattern.compile("(?m)^\\s*package\\s+[\\w.]+\\s*;");
        for (String entry : classPath.split(java.io.File.pathSeparator)) {
            final java.io.File[] files = entry.isEmpty() ? null : new java.io.File(entry).listFiles();
            if (files == null)
                continue;
            java.util.Arrays.sort(files);
            for (java.io.File file : files) {
                final String name = file.getName();
                final java.io.File compiled =
                    new java.io.File(entry, name.replaceFirst("\\.java$", ".class"));
                // isFile(): no FIFO or device, whose reading could wait for ever.
                if (!name.endsWith(".java") || !file.isFile() || file.length() > kSourceLimit
                    || !compiled.isFile() || compiled.lastModified() < file.lastModified())
                    continue;
                final String text;
                try {
                    text = new String(java.nio.file.Files.readAllBytes(file.toPath()),
                                      java.nio.charset.Charset.forName("windows-31j"));
                } catch (IOException | RuntimeException e) {
                    continue;
                }
                if (named.matcher(text).find())
                    continue;
                send("FILE", name);
                final List<String> snippets = new ArrayList<>();
                final List<Integer> starts = new ArrayList<>();
                split(shell.sourceCodeAnalysis(), text, snippets, starts);
                for (int i = 0; i < snippets.size(); i++) {
                    final List<SnippetEvent> events = shell.eval(snippets.get(i));
                    for (SnippetEvent event : events) {
                        if (event.causeSnippet() == null)
                            answerEvent(shell, events, event, text, starts.get(i), false);
                    }
                }
                flushOutput();
                loaded = true;
            }
        }
        if (loaded)
            send("FILE", ""); // what follows is the input's again
    }

    // Splits `source` into its snippets and where each begins; false when the last is unfinished.
    private static boolean split(SourceCodeAnalysis analysis, String source, List<String> snippets,
                                 List<Integer> starts) {
        String rest = source;
        while (!rest.trim().isEmpty()) {
            final SourceCodeAnalysis.CompletionInfo info = analysis.analyzeCompletion(rest);
            final SourceCodeAnalysis.Completeness completeness = info.completeness();
            if (completeness == SourceCodeAnalysis.Completeness.DEFINITELY_INCOMPLETE
                || (completeness == SourceCodeAnalysis.Completeness.CONSIDERED_INCOMPLETE
                    && !source.endsWith("\n")))
                return false;
            if (completeness == SourceCodeAnalysis.Completeness.EMPTY)
                break;
            final int consumed = source.length() - rest.length();
            final boolean unknown = completeness == SourceCodeAnalysis.Completeness.UNKNOWN;
            snippets.add(unknown ? rest : info.source());
            starts.add(consumed); // the snippet keeps the blanks and comments before it
            rest = unknown ? "" : info.remaining();
        }
        return true;
    }

    private static void evaluate(String source) throws IOException {
        boolean ended;
        synchronized (lock) {
            ended = stateEnded;
        }
        if (ended) {
            // Its JVM ended since the last input (a thread of the learner's called System.exit).
            final String reason = renewState();
            flushOutput();
            send("ENDED");
            if (reason != null)
                send("FAILED", reason);
        }
        JShell shell;
        synchronized (lock) {
            shell = state;
        }
        if (shell == null) {
            // The last one could not be made: tried again.
            final String reason = renewState();
            flushOutput();
            synchronized (lock) {
                shell = state;
            }
            if (shell == null) {
                send("FAILED", reason);
                return;
            }
        }
        // Nothing is evaluated unless every snippet is complete: the learner goes on typing.
        final List<String> snippets = new ArrayList<>();
        final List<Integer> starts = new ArrayList<>();
        if (!split(shell.sourceCodeAnalysis(), source, snippets, starts)) {
            flushOutput();
            send("INCOMPLETE");
            return;
        }
        fresh = false;
        for (int i = 0; i < snippets.size(); i++) {
            final boolean stopped;
            synchronized (lock) {
                stopped = current <= stopUpTo;
            }
            if (stopped) {
                flushOutput();
                send("STOPPED");
                break;
            }
            if (!evaluateSnippet(shell, source, snippets.get(i), starts.get(i)))
                break;
        }
        flushOutput();
    }

    // Evaluates one snippet and answers for it; false when the following ones are not to run.
    private static boolean evaluateSnippet(JShell shell, String source, String snippet, int start)
        throws IOException {
        final boolean stopNow;
        synchronized (lock) {
            evaluating = true;
            ++evaluation;
            stopAsked = false;
            // A STOP may have come between the check before this snippet and now.
            stopNow = current <= stopUpTo;
        }
        if (stopNow)
            stop(false);
        List<SnippetEvent> events;
        boolean ended = false;
        try {
            events = shell.eval(snippet);
        } catch (IllegalStateException e) {
            events = new ArrayList<>();
            ended = true;
        }
        final boolean stopped;
        final boolean limited;
        synchronized (lock) {
            evaluating = false;
            stopped = stopAsked;
            limited = limitReached;
            limitReached = false;
            ended |= stateEnded;
        }
        if ((stopped || limited) && !ended) {
            // What a stopped snippet wrote may still be on its way from the snippets' JVM (in its
            // buffers, or in the stream between the two JVMs) when the evaluation has ended: it
            // is the stopped input's (or dropped past the limit), never the next one's. A fence
            // written on each stream after it marks where the stopped input's output ends, as
            // each stream keeps its order.
            final String fence = "\u0000quorva-fence-" + (++fences) + "\u0000";
            synchronized (output) {
                fenceBytes = fence.getBytes(StandardCharsets.UTF_8);
                fenceHeld[0] = new ByteArrayOutputStream();
                fenceHeld[1] = new ByteArrayOutputStream();
            }
            try {
                shell.eval("{ System.out.flush(); System.err.flush(); System.out.print(\""
                           + fence.replace("\u0000", "\\0") + "\"); System.out.flush(); "
                           + "System.err.print(\"" + fence.replace("\u0000", "\\0")
                           + "\"); System.err.flush(); }");
            } catch (RuntimeException e) {
                // its JVM ended
            }
            synchronized (lock) {
                ended |= stateEnded;
            }
            // Both fences come within moments from a JVM that is alive; one that does not answer
            // gives its held output as it is.
            final long waitedFrom = System.nanoTime();
            synchronized (output) {
                while ((fenceHeld[0] != null || fenceHeld[1] != null)
                       && System.nanoTime() - waitedFrom < 2_000_000_000L) {
                    try {
                        output.wait(10);
                    } catch (InterruptedException e) {
                        break;
                    }
                }
                for (int i = 0; i < 2; i++) {
                    if (fenceHeld[i] != null) {
                        final byte[] held = fenceHeld[i].toByteArray();
                        fenceHeld[i] = null;
                        keep(i == 1, held, 0, held.length);
                    }
                }
                fenceBytes = null;
            }
        }
        flushOutput();
        for (SnippetEvent event : events) {
            if (event.causeSnippet() != null)
                continue; // another snippet's change, caused by this one
            answerEvent(shell, events, event, source, start, true);
        }
        if (stopped && !limited)
            send("STOPPED");
        if (ended) {
            final String reason = renewState();
            flushOutput();
            send("ENDED");
            if (reason != null)
                send("FAILED", reason);
        }
        return !(limited || stopped || ended);
    }

    // `warnings`: javac's and JShell's warnings too, not only errors.
    private static void answerEvent(JShell shell, List<SnippetEvent> events, SnippetEvent event,
                                    String source, int start, boolean warnings)
        throws IOException {
        final Snippet snippet = event.snippet();
        for (Diag diag : (Iterable<Diag>) shell.diagnostics(snippet)::iterator) {
            if (!warnings && !diag.isError())
                continue;
            final long position = diag.getPosition(); // where javac puts its caret
            int line = 0;
            int column = 0;
            if (position >= 0 && start + position <= source.length()) {
                final int at = (int) (start + position);
                line = 1;
                int lineStart = 0;
                for (int i = 0; i < at; i++) {
                    if (source.charAt(i) == '\n') {
                        ++line;
                        lineStart = i + 1;
                    }
                }
                column = at - lineStart + 1;
            }
            send("DIAG", diag.isError() ? "error" : "warning", String.valueOf(line),
                 String.valueOf(column), diag.getMessage(Locale.getDefault()));
        }
        if (event.status() == Snippet.Status.REJECTED)
            return;
        if (event.exception() != null) {
            final Exception thrown = event.exception();
            if (thrown instanceof UnresolvedReferenceException) {
                final Snippet waiting = ((UnresolvedReferenceException) thrown).getSnippet();
                send("UNRESOLVED", name(waiting), unresolved(shell, waiting));
            } else {
                final String className = thrown instanceof EvalException
                                             ? ((EvalException) thrown).getExceptionClassName()
                                             : thrown.getClass().getName();
                final StringBuilder trace = new StringBuilder();
                for (StackTraceElement element : thrown.getStackTrace()) {
                    if (trace.length() > 0)
                        trace.append('\n');
                    trace.append("at ").append(element);
                }
                send("EXCEPTION", className, thrown.getMessage() == null ? "" : thrown.getMessage(),
                     trace.toString());
            }
            return;
        }
        if (snippet instanceof VarSnippet) {
            final VarSnippet variable = (VarSnippet) snippet;
            if (event.value() != null)
                send("VALUE", variable.name(), variable.typeName(), event.value());
            else
                send("DECLARED", "variable", variable.name(), unresolved(shell, snippet),
                     replaced(events, snippet));
        } else if (snippet instanceof ExpressionSnippet) {
            final ExpressionSnippet expression = (ExpressionSnippet) snippet;
            if (event.value() != null)
                send("VALUE", expression.name(), expression.typeName(), event.value());
        } else if (snippet instanceof MethodSnippet || snippet instanceof TypeDeclSnippet
                   || snippet instanceof ImportSnippet) {
            send("DECLARED", kind(snippet), name(snippet), unresolved(shell, snippet),
                 replaced(events, snippet));
        }
    }

    private static String kind(Snippet snippet) {
        switch (snippet.subKind()) {
        case CLASS_SUBKIND:
            return "class";
        case INTERFACE_SUBKIND:
            return "interface";
        case ENUM_SUBKIND:
            return "enum";
        case ANNOTATION_TYPE_SUBKIND:
            return "annotation";
        case METHOD_SUBKIND:
            return "method";
        default:
            break;
        }
        if (snippet instanceof ImportSnippet)
            return "import";
        // RECORD_SUBKIND: a name this release's API does not have.
        return snippet.subKind().name().equals("RECORD_SUBKIND") ? "record" : "class";
    }

    private static String name(Snippet snippet) {
        if (snippet instanceof MethodSnippet) {
            final MethodSnippet method = (MethodSnippet) snippet;
            return method.name() + "(" + method.parameterTypes() + ")";
        }
        if (snippet instanceof TypeDeclSnippet)
            return ((TypeDeclSnippet) snippet).name();
        if (snippet instanceof VarSnippet)
            return ((VarSnippet) snippet).name();
        if (snippet instanceof ImportSnippet)
            return ((ImportSnippet) snippet).fullname();
        return snippet.source().trim();
    }

    private static String unresolved(JShell shell, Snippet snippet) {
        final StringBuilder names = new StringBuilder();
        if (snippet instanceof jdk.jshell.DeclarationSnippet) {
            shell.unresolvedDependencies((jdk.jshell.DeclarationSnippet) snippet).forEach(name -> {
                if (names.length() > 0)
                    names.append(", ");
                names.append(name);
            });
        }
        return names.toString();
    }

    private static String replaced(List<SnippetEvent> events, Snippet snippet) {
        for (SnippetEvent other : events) {
            if (other.causeSnippet() == snippet
                && other.status() == Snippet.Status.OVERWRITTEN)
                return "1";
        }
        return "0";
    }

    // What the snippets' JVM writes on its System.out or System.err.
    private static final class Capture extends OutputStream {
        private final boolean err;

        Capture(boolean err) {
            this.err = err;
        }

        @Override
        public void write(int b) {
            write(new byte[] {(byte) b}, 0, 1);
        }

        @Override
        public void write(byte[] b, int off, int len) {
            boolean overflow = false;
            synchronized (output) {
                final ByteArrayOutputStream held =
                    fenceBytes != null ? fenceHeld[err ? 1 : 0] : null;
                if (held == null) {
                    overflow = keep(err, b, off, len);
                } else {
                    held.write(b, off, len);
                    final byte[] all = held.toByteArray();
                    final int at = indexOf(all, fenceBytes);
                    if (at >= 0) {
                        // What came before the fence is the stopped input's; nothing runs after it.
                        fenceHeld[err ? 1 : 0] = null;
                        overflow = keep(err, all, 0, at);
                        output.notifyAll();
                    }
                }
            }
            if (overflow)
                stop(true);
        }
    }

    // Keeps what a stream wrote within the limit; true when some of it was past it. Under output.
    private static boolean keep(boolean err, byte[] b, int off, int len) {
        final long room = Math.max(0, outputLimit - outputBytes);
        final int kept = (int) Math.min(len, room);
        final boolean overflow = kept < len;
        outputDropped |= overflow;
        outputBytes += kept;
        if (kept > 0) {
            ByteArrayOutputStream last = null;
            if (!output.isEmpty() && (Boolean) output.get(output.size() - 1)[0] == err)
                last = (ByteArrayOutputStream) output.get(output.size() - 1)[1];
            if (last == null) {
                last = new ByteArrayOutputStream();
                output.add(new Object[] {err, last});
            }
            last.write(b, off, kept);
        }
        return overflow;
    }

    private static int indexOf(byte[] in, byte[] what) {
        for (int i = 0; i + what.length <= in.length; i++) {
            int j = 0;
            while (j < what.length && in[i + j] == what[j])
                j++;
            if (j == what.length)
                return i;
        }
        return -1;
    }

    // Sends what the snippets wrote since the last time.
    private static void flushOutput() throws IOException {
        final List<Object[]> written;
        final boolean dropped;
        synchronized (output) {
            written = new ArrayList<>(output);
            output.clear();
            outputBytes = 0;
            dropped = outputDropped;
            outputDropped = false;
        }
        for (Object[] run : written) {
            send((Boolean) run[0] ? "ERR" : "OUT",
                 new String(((ByteArrayOutputStream) run[1]).toByteArray(), StandardCharsets.UTF_8));
        }
        if (dropped)
            send("LIMITED");
    }

    private static void send(String... fields) throws IOException {
        final StringBuilder line = new StringBuilder();
        for (int i = 0; i < fields.length; i++) {
            if (i > 0)
                line.append('\t');
            final String field = fields[i];
            for (int j = 0; j < field.length(); j++) {
                final char c = field.charAt(j);
                switch (c) {
                case '\\':
                    line.append("\\\\");
                    break;
                case '\n':
                    line.append("\\n");
                    break;
                case '\r':
                    line.append("\\r");
                    break;
                case '\t':
                    line.append("\\t");
                    break;
                default:
                    line.append(c);
                }
            }
        }
        answers.write(line.append('\n').toString());
    }

    private static String[] fields(String line) {
        final List<String> fields = new ArrayList<>();
        final StringBuilder field = new StringBuilder();
        for (int i = 0; i < line.length(); i++) {
            final char c = line.charAt(i);
            if (c == '\t') {
                fields.add(field.toString());
                field.setLength(0);
            } else if (c == '\\' && i + 1 < line.length()) {
                final char next = line.charAt(++i);
                field.append(next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next);
            } else {
                field.append(c);
            }
        }
        fields.add(field.toString());
        return fields.toArray(new String[0]);
    }
}
