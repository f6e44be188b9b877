import com.sun.jdi.AbsentInformationException;
import com.sun.jdi.ArrayReference;
import com.sun.jdi.BooleanValue;
import com.sun.jdi.Bootstrap;
import com.sun.jdi.ByteValue;
import com.sun.jdi.CharValue;
import com.sun.jdi.ClassType;
import com.sun.jdi.DoubleValue;
import com.sun.jdi.Field;
import com.sun.jdi.FloatValue;
import com.sun.jdi.IncompatibleThreadStateException;
import com.sun.jdi.IntegerValue;
import com.sun.jdi.LocalVariable;
import com.sun.jdi.Location;
import com.sun.jdi.LongValue;
import com.sun.jdi.Method;
import com.sun.jdi.ObjectCollectedException;
import com.sun.jdi.ObjectReference;
import com.sun.jdi.ReferenceType;
import com.sun.jdi.ShortValue;
import com.sun.jdi.StackFrame;
import com.sun.jdi.StringReference;
import com.sun.jdi.ThreadReference;
import com.sun.jdi.VMDisconnectedException;
import com.sun.jdi.Value;
import com.sun.jdi.VirtualMachine;
import com.sun.jdi.connect.Connector;
import com.sun.jdi.connect.ListeningConnector;
import com.sun.jdi.event.BreakpointEvent;
import com.sun.jdi.event.ClassPrepareEvent;
import com.sun.jdi.event.Event;
import com.sun.jdi.event.EventSet;
import com.sun.jdi.event.ExceptionEvent;
import com.sun.jdi.event.LocatableEvent;
import com.sun.jdi.event.StepEvent;
import com.sun.jdi.event.VMDeathEvent;
import com.sun.jdi.event.VMDisconnectEvent;
import com.sun.jdi.request.BreakpointRequest;
import com.sun.jdi.request.ClassPrepareRequest;
import com.sun.jdi.request.EventRequest;
import com.sun.jdi.request.EventRequestManager;
import com.sun.jdi.request.ExceptionRequest;
import com.sun.jdi.request.StepRequest;
import java.io.BufferedReader;
import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.OutputStreamWriter;
import java.io.Writer;
import java.util.ArrayList;
import java.util.Collections;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

// Quorva's debugger: lets a learner stop the program at a line, step through it and look at its
// variables, through the JDK's debugging interface (JDI).
//
// The helper listens on the loopback address only, on a port the system picks, and the program
// connects to it: the program's java gets the option the greeting names, whose JDWP agent then
// connects out (server=n) instead of listening, so nothing on the machine can attach to the
// program, and the agent prints nothing to the program's terminal. The helper accepts one
// connection and stops listening.
//
// Quorva and the helper talk in lines of UTF-8 text, whatever the locale, over the helper's
// standard input and output. A line is fields separated by tabs; inside a field a backslash, tab,
// line feed and carriage return are written \\ \t \n \r. Lines and numbers are decimal text.
//
// Commands (Quorva to helper); each gets exactly one reply, in the order sent, which ends with a
// line "ok" or "error <text>", data lines before it:
//   break <path> <line>   a breakpoint at a line of a source file; <path> is the file's path from
//                         its package root, with "/" ("app/Main.java"). A line without code moves
//                         to the next line that has some, once a class of the file is loaded.
//   clear <path> <line>   removes the breakpoint set with those words
//   continue              runs on from a stop
//   over | into | out     one step from a stop: over the line, into a method of the program's own
//                         classes (never into java.*, javax.*, jdk.*, sun.*, com.sun.*, nor into
//                         Quorva's agent or applet viewer), out of the method
//   stack                 "frame" lines of the stop
//   vars <frame>          "var" lines of a frame of the stop (its index in the "frame" lines)
//   expand <id>           "var" lines one level inside a value with that id
//   stop                  ends the program (exit status 137) and then the helper
// Steps and breakpoints wait for the program, set at any time; the others need a stop.
//
// Events (helper to Quorva), between replies, never inside one:
//   hello 1 <jvm option>        once, first: the option the program's java needs
//   running                     the program connected and runs
//   bound <path> <line> <at>    the breakpoint set at <line> is at line <at> of the file's code
//   stopped <reason> <path> <line> <thread> <exception class> <exception message>
//                               the program stopped (reason: breakpoint, step or exception) at a
//                               line of its own code; "frame" lines, then the "var" lines of
//                               frame 0, then a line "done" follow
//   ended                       the program ended, or was ended; the helper then exits
//   fault <text>                something went wrong in the helper; it goes on
// Data lines:
//   frame <index> <class> <method> <path> <line>     the program's own methods, innermost first
//   var <name> <type> <value> <changed> <id>         <changed> "1" when the value differs from
//                                                    the last stop's, or the variable is new in a
//                                                    method that was there; <id> names a value
//                                                    with something inside (empty: none)
// Values read as Java writes them: "text" with quotes, 'c', null, numbers, true; an array as
// {1, 2, 3}, an object as its class and id, a list or map as its size. Lists and maps are read
// from their own fields, never by calling their methods: a call would run the program's code
// (its equals, hashCode) while it is stopped, may wait on a lock another stopped thread holds,
// and may stop at a breakpoint itself.
//
// The helper ends when its input ends (Quorva ended): the program then runs on without it.
public final class QuorvaDebugger {
    // Classes that are not the program's own, by the start of their names: the JDK's, Quorva's
    // agent that copies the error stream and its applet viewer. Steps never stop in them and stops
    // show none of their frames.
    private static final String[] LIBRARY = {"java.", "javax.", "jdk.", "sun.", "com.sun.",
                                             "io.github.norvane.quorva.", "QuorvaAppletViewer"};
    private static final int SUMMARY_ELEMENTS = 10;
    private static final int MAX_CHILDREN = 1000;
    private static final int MAX_TEXT = 1000;
    private static final int STOP_STATUS = 137;

    // A breakpoint as Quorva set it, and where it is in the code loaded so far.
    private static final class Breakpoint {
        final String path;
        final int line;
        int at = -1;
        final List<BreakpointRequest> requests = new ArrayList<BreakpointRequest>();

        Breakpoint(String path, int line) {
            this.path = path;
            this.line = line;
        }
    }

    // One variable as sent.
    private static final class Variable {
        final String name;
        final String type;
        final String value;
        final String id;
        boolean changed;

        Variable(String name, String type, String value, String id) {
            this.name = name;
            this.type = type;
            this.value = value;
            this.id = id;
        }
    }

    private final Writer out;
    // Guards everything below and the output: commands and events never interleave.
    private final Object lock = new Object();
    private ListeningConnector connector;
    private Map<String, Connector.Argument> listenArguments;
    private VirtualMachine vm;
    private boolean ended;
    private final List<Breakpoint> breakpoints = new ArrayList<Breakpoint>();
    private final Map<String, List<ReferenceType>> loaded = new HashMap<String, List<ReferenceType>>();
    // Values that can be expanded, by their id, from every stop so far.
    private final Map<Long, ObjectReference> objects = new HashMap<Long, ObjectReference>();
    // The stop: its thread while the program stands, else null.
    private ThreadReference stopped;
    // The values shown at the last stop and at this one, by a key that names the same variable
    // at both; the frames whose variables were shown.
    private Map<String, String> lastValues = new HashMap<String, String>();
    private Map<String, String> values = new HashMap<String, String>();
    private Set<String> lastFrames = new HashSet<String>();
    private Set<String> frames = new HashSet<String>();

    private QuorvaDebugger(Writer out) {
        this.out = out;
    }

    public static void main(String[] args) throws Exception {
        Writer out = new OutputStreamWriter(new FileOutputStream(FileDescriptor.out), "UTF-8");
        BufferedReader in = new BufferedReader(new InputStreamReader(System.in, "UTF-8"));
        new QuorvaDebugger(out).run(in);
    }

    private void run(BufferedReader in) throws IOException {
        synchronized (lock) {
            try {
                listen();
            } catch (Exception e) {
                send("fault", "cannot listen: " + e);
                out.flush();
                System.exit(1);
            }
        }
        Thread events = new Thread(new Runnable() {
            public void run() {
                connectAndWatch();
            }
        }, "events");
        events.setDaemon(true);
        events.start();
        boolean stopping = false;
        for (String line; !stopping && (line = in.readLine()) != null;) {
            synchronized (lock) {
                stopping = command(split(line));
                out.flush();
            }
        }
        synchronized (lock) {
            if (!stopping) {
                // Quorva is gone: the program runs on by itself.
                if (vm != null && !ended)
                    dispose();
                else
                    stopListening();
            }
        }
        try {
            events.join(3000);
        } catch (InterruptedException e) {
            // ends anyway
        }
        System.exit(0);
    }

    private void listen() throws Exception {
        for (ListeningConnector c : Bootstrap.virtualMachineManager().listeningConnectors()) {
            if (c.name().equals("com.sun.jdi.SocketListen"))
                connector = c;
        }
        if (connector == null)
            throw new IOException("no socket connector");
        listenArguments = connector.defaultArguments();
        listenArguments.get("port").setValue("0");
        Connector.Argument local = listenArguments.get("localAddress");
        if (local == null)
            throw new IOException("the connector cannot be held to the loopback address");
        local.setValue("127.0.0.1");
        String address = connector.startListening(listenArguments);
        String port = address.substring(address.lastIndexOf(':') + 1);
        send("hello", "1", "-agentlib:jdwp=transport=dt_socket,server=n,suspend=y,address=127.0.0.1:"
                               + port);
        out.flush();
    }

    private void stopListening() {
        try {
            connector.stopListening(listenArguments);
        } catch (Exception e) {
            // not listening any more
        }
    }

    private void connectAndWatch() {
        VirtualMachine machine;
        try {
            machine = connector.accept(listenArguments);
        } catch (Exception e) {
            return; // stopped before the program came
        }
        synchronized (lock) {
            stopListening();
            vm = machine;
            try {
                EventRequestManager requests = vm.eventRequestManager();
                ClassPrepareRequest prepare = requests.createClassPrepareRequest();
                for (String library : LIBRARY)
                    prepare.addClassExclusionFilter(library + "*");
                prepare.setSuspendPolicy(EventRequest.SUSPEND_EVENT_THREAD);
                prepare.enable();
                ExceptionRequest uncaught = requests.createExceptionRequest(null, false, true);
                uncaught.setSuspendPolicy(EventRequest.SUSPEND_ALL);
                uncaught.enable();
                for (ReferenceType type : vm.allClasses()) {
                    if (type.isPrepared())
                        prepared(type);
                }
                send("running");
                flush();
            } catch (VMDisconnectedException e) {
                end();
                System.exit(0);
            }
        }
        try {
            for (;;) {
                EventSet set = vm.eventQueue().remove();
                synchronized (lock) {
                    try {
                        if (!handle(set))
                            break;
                    } catch (VMDisconnectedException e) {
                        throw e;
                    } catch (RuntimeException e) {
                        // The program is not left standing for a stop nobody is told of.
                        send("fault", e.toString());
                        stopped = null;
                        set.resume();
                    }
                    flush();
                }
            }
        } catch (InterruptedException e) {
            // ends below
        } catch (VMDisconnectedException e) {
            // ends below
        }
        synchronized (lock) {
            end();
            System.exit(0);
        }
    }

    // False once the program has ended.
    private boolean handle(EventSet set) {
        LocatableEvent stop = null;
        String reason = null;
        for (Event event : set) {
            if (event instanceof VMDeathEvent || event instanceof VMDisconnectEvent) {
                end();
                return false;
            } else if (event instanceof ClassPrepareEvent) {
                prepared(((ClassPrepareEvent) event).referenceType());
            } else if (event instanceof BreakpointEvent) {
                stop = (LocatableEvent) event;
                reason = "breakpoint";
            } else if (event instanceof StepEvent && stop == null) {
                stop = (LocatableEvent) event;
                reason = "step";
            } else if (event instanceof ExceptionEvent && stop == null) {
                if (((ExceptionEvent) event).catchLocation() == null) {
                    stop = (LocatableEvent) event;
                    reason = "exception";
                }
            }
        }
        // A second thread's stop while the first one's is shown is let go.
        if (stop == null || stopped != null || !stopAt(reason, stop))
            set.resume();
        return true;
    }

    private void end() {
        if (ended)
            return;
        ended = true;
        stopped = null;
        send("ended");
        flush();
    }

    private void dispose() {
        try {
            vm.dispose();
        } catch (VMDisconnectedException e) {
            // ended already
        }
    }

    // ---- Breakpoints

    private static String sourcePath(ReferenceType type) {
        try {
            String name = type.sourceName();
            String className = type.name();
            int dot = className.lastIndexOf('.');
            return dot < 0 ? name : className.substring(0, dot).replace('.', '/') + "/" + name;
        } catch (AbsentInformationException e) {
            return null;
        }
    }

    private static boolean isLibrary(String className) {
        for (String library : LIBRARY) {
            if (className.startsWith(library))
                return true;
        }
        return false;
    }

    private void prepared(ReferenceType type) {
        if (isLibrary(type.name()))
            return;
        String path = sourcePath(type);
        if (path == null)
            return;
        List<ReferenceType> types = loaded.get(path);
        if (types == null)
            loaded.put(path, types = new ArrayList<ReferenceType>());
        if (types.contains(type))
            return;
        types.add(type);
        for (Breakpoint breakpoint : breakpoints) {
            if (breakpoint.path.equals(path))
                place(breakpoint);
        }
    }

    // Puts the breakpoint on the first line at or after its own that has code in the classes of
    // its file loaded so far; a class loaded later may bring a nearer line.
    private void place(Breakpoint breakpoint) {
        List<ReferenceType> types = loaded.get(breakpoint.path);
        if (types == null)
            return;
        int at = -1;
        for (ReferenceType type : types) {
            try {
                for (Location location : type.allLineLocations()) {
                    int line = location.lineNumber();
                    if (line >= breakpoint.line && (at < 0 || line < at))
                        at = line;
                }
            } catch (AbsentInformationException e) {
                // no lines: compiled without them
            }
        }
        if (at < 0)
            return;
        unplace(breakpoint);
        EventRequestManager manager = vm.eventRequestManager();
        for (ReferenceType type : types) {
            try {
                // Every place of the line: a loop's line is also its step and test at the end
                // of each round, where a learner wants to stop too.
                for (Location location : type.locationsOfLine(at)) {
                    BreakpointRequest request = manager.createBreakpointRequest(location);
                    request.setSuspendPolicy(EventRequest.SUSPEND_ALL);
                    request.enable();
                    breakpoint.requests.add(request);
                }
            } catch (AbsentInformationException e) {
                // no lines
            }
        }
        if (breakpoint.at != at) {
            breakpoint.at = at;
            send("bound", breakpoint.path, Integer.toString(breakpoint.line), Integer.toString(at));
        }
    }

    private void unplace(Breakpoint breakpoint) {
        if (vm != null && !breakpoint.requests.isEmpty())
            vm.eventRequestManager().deleteEventRequests(breakpoint.requests);
        breakpoint.requests.clear();
    }

    // ---- Stops

    private boolean stopAt(String reason, LocatableEvent event) {
        ThreadReference thread = event.thread();
        List<Integer> own = ownFrames(thread);
        if (own.isEmpty())
            return false; // nothing of the program's own to show
        EventRequestManager manager = vm.eventRequestManager();
        manager.deleteEventRequests(new ArrayList<StepRequest>(manager.stepRequests()));
        stopped = thread;
        lastValues = values;
        lastFrames = frames;
        values = new HashMap<String, String>();
        frames = new HashSet<String>();
        String exceptionClass = "";
        String exceptionMessage = "";
        if (event instanceof ExceptionEvent) {
            ObjectReference exception = ((ExceptionEvent) event).exception();
            exceptionClass = exception.referenceType().name();
            Value message = fieldValue(exception, "java.lang.Throwable", "detailMessage");
            if (message instanceof StringReference)
                exceptionMessage = ((StringReference) message).value();
        }
        try {
            StackFrame top = thread.frame(own.get(0));
            Location where = top.location();
            send("stopped", reason, pathOf(where), Integer.toString(where.lineNumber()),
                 thread.name(), exceptionClass, exceptionMessage);
            sendFrames(thread, own);
            sendVariables(frameVariables(thread, own.get(0)));
        } catch (IncompatibleThreadStateException e) {
            send("fault", e.toString());
        }
        send("done");
        return true;
    }

    private static String pathOf(Location location) {
        String path = sourcePath(location.declaringType());
        return path == null ? "" : path;
    }

    // The indexes of the frames in the program's own classes, innermost first.
    private static List<Integer> ownFrames(ThreadReference thread) {
        List<Integer> own = new ArrayList<Integer>();
        try {
            List<StackFrame> all = thread.frames();
            for (int i = 0; i < all.size(); ++i) {
                if (!isLibrary(all.get(i).location().declaringType().name()))
                    own.add(i);
            }
        } catch (IncompatibleThreadStateException e) {
            // not suspended: nothing to show
        }
        return own;
    }

    private void sendFrames(ThreadReference thread, List<Integer> own)
        throws IncompatibleThreadStateException {
        List<StackFrame> all = thread.frames();
        for (int index : own) {
            Location location = all.get(index).location();
            send("frame", Integer.toString(index), location.declaringType().name(),
                 location.method().name(), pathOf(location),
                 Integer.toString(location.lineNumber()));
        }
    }

    private void sendVariables(List<Variable> variables) {
        for (Variable v : variables)
            send("var", v.name, v.type, v.value, v.changed ? "1" : "0", v.id);
    }

    // The frame's local variables, then the fields of its object, then its class's fields.
    private List<Variable> frameVariables(ThreadReference thread, int index)
        throws IncompatibleThreadStateException {
        StackFrame frame = thread.frame(index);
        Method method = frame.location().method();
        String frameKey = thread.uniqueID() + "/" + (thread.frameCount() - index) + "/"
                          + method.declaringType().name() + "." + method.name() + method.signature();
        List<Variable> variables = new ArrayList<Variable>();
        try {
            List<LocalVariable> locals = frame.visibleVariables();
            Map<LocalVariable, Value> localValues = frame.getValues(locals);
            for (LocalVariable local : locals)
                variables.add(variable(local.name(), local.typeName(), localValues.get(local)));
        } catch (AbsentInformationException e) {
            // Compiled without -g: the arguments have no names.
            List<Value> arguments = frame.getArgumentValues();
            for (int i = 0; i < arguments.size(); ++i) {
                Value value = arguments.get(i);
                variables.add(variable("arg" + i, value == null ? "" : value.type().name(), value));
            }
        }
        ObjectReference self = frame.thisObject();
        ReferenceType declaring = method.declaringType();
        if (self != null) {
            List<Field> fields = new ArrayList<Field>();
            for (Field field : self.referenceType().visibleFields()) {
                // An applet's object is also a Component: only the program's own fields.
                if (!field.isStatic() && !field.isSynthetic()
                    && !isLibrary(field.declaringType().name()))
                    fields.add(field);
            }
            Map<Field, Value> fieldValues = self.getValues(fields);
            for (Field field : fields)
                variables.add(variable("this." + field.name(), field.typeName(),
                                       fieldValues.get(field)));
        }
        List<Field> statics = new ArrayList<Field>();
        for (Field field : declaring.fields()) {
            if (field.isStatic() && !field.isSynthetic() && !field.isFinal())
                statics.add(field);
        }
        Map<Field, Value> staticValues = declaring.getValues(statics);
        String simple = simpleName(declaring.name());
        for (Field field : statics)
            variables.add(variable(simple + "." + field.name(), field.typeName(),
                                   staticValues.get(field)));
        boolean frameWasShown = lastFrames.contains(frameKey);
        frames.add(frameKey);
        for (Variable v : variables)
            mark(v, frameKey + "\0" + v.name, frameWasShown);
        return variables;
    }

    private void mark(Variable v, String key, boolean newIsChange) {
        String before = lastValues.get(key);
        v.changed = before == null ? newIsChange : !before.equals(v.value);
        values.put(key, v.value);
    }

    // ---- Values

    private static String simpleName(String className) {
        return className.substring(className.lastIndexOf('.') + 1);
    }

    // A class's name as a learner writes it: java.lang's and java.util's classes without their
    // package.
    private static String typeText(String className) {
        for (String common : new String[] {"java.lang.", "java.util."}) {
            if (className.startsWith(common) && className.indexOf('.', common.length()) < 0)
                return className.substring(common.length());
        }
        return className;
    }

    private Variable variable(String name, String declaredType, Value value) {
        String type = typeText(declaredType);
        if (value instanceof ObjectReference) // what it is, more than what may be there
            type = typeText(value.type().name());
        if (value instanceof ArrayReference) {
            int length = ((ArrayReference) value).length();
            String element = type.endsWith("[]") ? type.substring(0, type.length() - 2) : type;
            // int[][] of length 3 reads int[3][]
            int bracket = element.indexOf('[');
            type = bracket < 0 ? element + "[" + length + "]"
                               : element.substring(0, bracket) + "[" + length + "]"
                                     + element.substring(bracket) ;
        }
        return new Variable(name, type, text(value, true), idOf(value));
    }

    private String idOf(Value value) {
        if (!(value instanceof ObjectReference) || value instanceof StringReference)
            return "";
        ObjectReference object = (ObjectReference) value;
        String kind = object.referenceType().name();
        if (kind.startsWith("java.lang.") && boxed(object) != null)
            return "";
        if (value instanceof ArrayReference && ((ArrayReference) value).length() == 0)
            return "";
        objects.put(object.uniqueID(), object);
        return Long.toString(object.uniqueID());
    }

    // The value a boxed number, character or truth value holds; null for other objects.
    private static Value boxed(ObjectReference object) {
        String kind = object.referenceType().name();
        if (kind.equals("java.lang.Integer") || kind.equals("java.lang.Long")
            || kind.equals("java.lang.Short") || kind.equals("java.lang.Byte")
            || kind.equals("java.lang.Double") || kind.equals("java.lang.Float")
            || kind.equals("java.lang.Character") || kind.equals("java.lang.Boolean"))
            return fieldValue(object, kind, "value");
        return null;
    }

    // `whole`: an array is shown with its first elements; inside such a summary it is not.
    private String text(Value value, boolean whole) {
        if (value == null)
            return "null";
        if (value instanceof StringReference)
            return quoted(((StringReference) value).value(), '"');
        if (value instanceof CharValue)
            return quoted(String.valueOf(((CharValue) value).value()), '\'');
        if (value instanceof BooleanValue)
            return Boolean.toString(((BooleanValue) value).value());
        if (value instanceof IntegerValue)
            return Integer.toString(((IntegerValue) value).value());
        if (value instanceof LongValue)
            return Long.toString(((LongValue) value).value());
        if (value instanceof ShortValue)
            return Short.toString(((ShortValue) value).value());
        if (value instanceof ByteValue)
            return Byte.toString(((ByteValue) value).value());
        if (value instanceof DoubleValue)
            return Double.toString(((DoubleValue) value).value());
        if (value instanceof FloatValue)
            return Float.toString(((FloatValue) value).value());
        if (value instanceof ArrayReference) {
            ArrayReference array = (ArrayReference) value;
            if (!whole)
                return typeText(array.type().name());
            int length = array.length();
            StringBuilder summary = new StringBuilder("{");
            int shown = Math.min(length, SUMMARY_ELEMENTS);
            List<Value> elements =
                shown == 0 ? Collections.<Value>emptyList() : array.getValues(0, shown);
            for (int i = 0; i < shown; ++i)
                summary.append(i == 0 ? "" : ", ").append(text(elements.get(i), false));
            return summary.append(length > shown ? ", ...}" : "}").toString();
        }
        ObjectReference object = (ObjectReference) value;
        Value inside = boxed(object);
        if (inside != null)
            return text(inside, false);
        String kind = object.referenceType().name();
        Value size = null;
        if (kind.equals("java.util.ArrayList") || kind.equals("java.util.LinkedList"))
            size = fieldValue(object, kind, "size");
        else if (kind.equals("java.util.HashMap") || kind.equals("java.util.LinkedHashMap"))
            size = fieldValue(object, "java.util.HashMap", "size");
        else if (kind.equals("java.util.HashSet") || kind.equals("java.util.LinkedHashSet")) {
            Value map = fieldValue(object, "java.util.HashSet", "map");
            if (map instanceof ObjectReference)
                size = fieldValue((ObjectReference) map, "java.util.HashMap", "size");
        }
        if (size instanceof IntegerValue)
            return "size = " + ((IntegerValue) size).value();
        if (object.referenceType() instanceof ClassType
            && ((ClassType) object.referenceType()).isEnum()) {
            Value name = fieldValue(object, "java.lang.Enum", "name");
            if (name instanceof StringReference)
                return ((StringReference) name).value();
        }
        return simpleName(typeText(kind)) + " (id=" + object.uniqueID() + ")";
    }

    // Text as a Java literal writes it, cut after MAX_TEXT characters.
    private static String quoted(String text, char quote) {
        StringBuilder literal = new StringBuilder().append(quote);
        int end = Math.min(text.length(), MAX_TEXT);
        for (int i = 0; i < end; ++i) {
            char c = text.charAt(i);
            switch (c) {
            case '\n': literal.append("\\n"); break;
            case '\r': literal.append("\\r"); break;
            case '\t': literal.append("\\t"); break;
            case '\b': literal.append("\\b"); break;
            case '\f': literal.append("\\f"); break;
            case '\\': literal.append("\\\\"); break;
            default:
                if (c == quote)
                    literal.append('\\').append(c);
                else if (c < 0x20 || c == 0x7f)
                    literal.append(String.format("\\u%04x", (int) c));
                else
                    literal.append(c);
            }
        }
        literal.append(quote);
        return text.length() > end ? literal.append("...").toString() : literal.toString();
    }

    // The value of a field that class `declaring` (the object's class or one above it) declares;
    // null when there is none.
    private static Value fieldValue(ObjectReference object, String declaring, String name) {
        Field field = declaredField(object.referenceType(), declaring, name);
        return field == null ? null : object.getValue(field);
    }

    private static Field declaredField(ReferenceType type, String declaring, String name) {
        for (ReferenceType t = type; t != null;
             t = t instanceof ClassType ? ((ClassType) t).superclass() : null) {
            if (t.name().equals(declaring))
                return t.fieldByName(name);
        }
        return null;
    }

    // What is one level inside a value: an array's elements, a list's elements, a map's entries
    // (named by their keys), a set's elements, an object's fields.
    private List<Variable> children(long id) {
        ObjectReference object = objects.get(id);
        List<Variable> children = new ArrayList<Variable>();
        if (object == null)
            return null;
        String kind = object.referenceType().name();
        if (object instanceof ArrayReference) {
            ArrayReference array = (ArrayReference) object;
            int length = array.length();
            int shown = Math.min(length, MAX_CHILDREN);
            List<Value> elements =
                shown == 0 ? Collections.<Value>emptyList() : array.getValues(0, shown);
            String element = typeText(array.type().name());
            element = element.substring(0, element.length() - 2);
            for (int i = 0; i < shown; ++i)
                children.add(variable("[" + i + "]", element, elements.get(i)));
            more(children, length - shown);
        } else if (kind.equals("java.util.ArrayList")) {
            Value data = fieldValue(object, kind, "elementData");
            Value size = fieldValue(object, kind, "size");
            if (data instanceof ArrayReference && size instanceof IntegerValue) {
                int count = ((IntegerValue) size).value();
                int shown = Math.min(count, MAX_CHILDREN);
                List<Value> elements = shown == 0 ? Collections.<Value>emptyList()
                                                  : ((ArrayReference) data).getValues(0, shown);
                for (int i = 0; i < shown; ++i)
                    children.add(variable("[" + i + "]", "Object", elements.get(i)));
                more(children, count - shown);
            }
        } else if (kind.equals("java.util.LinkedList")) {
            Value node = fieldValue(object, kind, "first");
            int i = 0;
            for (; node instanceof ObjectReference && i < MAX_CHILDREN; ++i) {
                ObjectReference n = (ObjectReference) node;
                children.add(variable("[" + i + "]", "Object",
                                      fieldValue(n, "java.util.LinkedList$Node", "item")));
                node = fieldValue(n, "java.util.LinkedList$Node", "next");
            }
            Value size = fieldValue(object, kind, "size");
            if (size instanceof IntegerValue)
                more(children, ((IntegerValue) size).value() - i);
        } else if (kind.equals("java.util.HashMap") || kind.equals("java.util.LinkedHashMap")) {
            entries(object, children, false);
        } else if (kind.equals("java.util.HashSet") || kind.equals("java.util.LinkedHashSet")) {
            Value map = fieldValue(object, "java.util.HashSet", "map");
            if (map instanceof ObjectReference)
                entries((ObjectReference) map, children, true);
        } else {
            List<Field> fields = new ArrayList<Field>();
            for (Field field : object.referenceType().allFields()) {
                if (!field.isStatic() && !field.isSynthetic())
                    fields.add(field);
            }
            Map<Field, Value> fieldValues = object.getValues(fields);
            for (Field field : fields)
                children.add(variable(field.name(), field.typeName(), fieldValues.get(field)));
        }
        for (Variable v : children)
            mark(v, "#" + id + "\0" + v.name, false);
        return children;
    }

    private static void more(List<Variable> children, int rest) {
        if (rest > 0)
            children.add(new Variable("...", "", rest + " more", ""));
    }

    // A map's entries in the order it iterates them: a linked map's by its links, a hash map's
    // by its table, each bucket's chain in order (a bucket made a tree keeps that chain too).
    private void entries(ObjectReference map, List<Variable> children, boolean keysOnly) {
        final String node = "java.util.HashMap$Node";
        List<ObjectReference> nodes = new ArrayList<ObjectReference>();
        Value head = fieldValue(map, "java.util.LinkedHashMap", "head");
        if (declaredField(map.referenceType(), "java.util.LinkedHashMap", "head") != null) {
            for (Value n = head; n instanceof ObjectReference && nodes.size() <= MAX_CHILDREN;
                 n = fieldValue((ObjectReference) n, "java.util.LinkedHashMap$Entry", "after"))
                nodes.add((ObjectReference) n);
        } else {
            Value table = fieldValue(map, "java.util.HashMap", "table");
            if (table instanceof ArrayReference) {
                for (Value bucket : ((ArrayReference) table).getValues()) {
                    for (Value n = bucket; n instanceof ObjectReference
                                           && nodes.size() <= MAX_CHILDREN;
                         n = fieldValue((ObjectReference) n, node, "next"))
                        nodes.add((ObjectReference) n);
                }
            }
        }
        int shown = Math.min(nodes.size(), MAX_CHILDREN);
        for (int i = 0; i < shown; ++i) {
            Value key = fieldValue(nodes.get(i), node, "key");
            if (keysOnly) {
                children.add(variable("[" + i + "]", "Object", key));
            } else {
                Value value = fieldValue(nodes.get(i), node, "value");
                children.add(variable(text(key, false), "Object", value));
            }
        }
        Value size = fieldValue(map, "java.util.HashMap", "size");
        if (size instanceof IntegerValue)
            more(children, ((IntegerValue) size).value() - shown);
    }

    // ---- Commands

    // True when the helper is to end.
    private boolean command(String[] words) {
        String name = words[0];
        try {
            if (name.equals("break") || name.equals("clear")) {
                if (words.length != 3)
                    return error("usage: " + name + " <path> <line>");
                int line = Integer.parseInt(words[2]);
                Breakpoint existing = null;
                for (Breakpoint b : breakpoints) {
                    if (b.path.equals(words[1]) && b.line == line)
                        existing = b;
                }
                if (name.equals("break") && existing == null) {
                    Breakpoint breakpoint = new Breakpoint(words[1], line);
                    breakpoints.add(breakpoint);
                    if (vm != null && !ended)
                        place(breakpoint);
                } else if (name.equals("clear") && existing != null) {
                    breakpoints.remove(existing);
                    unplace(existing);
                }
                return ok();
            }
            if (name.equals("stop")) {
                if (vm != null && !ended) {
                    try {
                        vm.exit(STOP_STATUS);
                    } catch (VMDisconnectedException e) {
                        // ended already
                    }
                } else if (vm == null) {
                    stopListening();
                    end();
                }
                ok();
                return true;
            }
            if (stopped == null)
                return error(ended ? "the program has ended" : "the program is not stopped");
            if (name.equals("continue")) {
                resume();
                return ok();
            }
            if (name.equals("over") || name.equals("into") || name.equals("out")) {
                int depth = name.equals("over") ? StepRequest.STEP_OVER
                            : name.equals("into") ? StepRequest.STEP_INTO
                                                  : StepRequest.STEP_OUT;
                StepRequest step =
                    vm.eventRequestManager().createStepRequest(stopped, StepRequest.STEP_LINE,
                                                               depth);
                for (String library : LIBRARY)
                    step.addClassExclusionFilter(library + "*");
                step.addCountFilter(1);
                step.setSuspendPolicy(EventRequest.SUSPEND_ALL);
                step.enable();
                resume();
                return ok();
            }
            if (name.equals("stack")) {
                sendFrames(stopped, ownFrames(stopped));
                return ok();
            }
            if (name.equals("vars")) {
                int frame = Integer.parseInt(words.length > 1 ? words[1] : "");
                if (!ownFrames(stopped).contains(frame))
                    return error("no such frame");
                sendVariables(frameVariables(stopped, frame));
                return ok();
            }
            if (name.equals("expand")) {
                List<Variable> children =
                    children(Long.parseLong(words.length > 1 ? words[1] : ""));
                if (children == null)
                    return error("no such value");
                sendVariables(children);
                return ok();
            }
            return error("unknown command");
        } catch (NumberFormatException e) {
            return error("not a number");
        } catch (ObjectCollectedException e) {
            return error("the value is gone");
        } catch (VMDisconnectedException e) {
            error("the program has ended");
            end();
            return false;
        } catch (Exception e) {
            return error(e.toString());
        }
    }

    private void resume() {
        stopped = null;
        vm.resume();
    }

    private boolean ok() {
        send("ok");
        return false;
    }

    private boolean error(String text) {
        send("error", text);
        return false;
    }

    // ---- Lines

    private void send(String... fields) {
        StringBuilder line = new StringBuilder();
        for (int i = 0; i < fields.length; ++i) {
            if (i > 0)
                line.append('\t');
            String field = fields[i] == null ? "" : fields[i];
            for (int j = 0; j < field.length(); ++j) {
                char c = field.charAt(j);
                switch (c) {
                case '\\': line.append("\\\\"); break;
                case '\t': line.append("\\t"); break;
                case '\n': line.append("\\n"); break;
                case '\r': line.append("\\r"); break;
                default: line.append(c);
                }
            }
        }
        try {
            out.write(line.append('\n').toString());
        } catch (IOException e) {
            System.exit(1); // Quorva is gone
        }
    }

    private void flush() {
        try {
            out.flush();
        } catch (IOException e) {
            System.exit(1);
        }
    }

    private static String[] split(String line) {
        List<String> fields = new ArrayList<String>();
        StringBuilder field = new StringBuilder();
        for (int i = 0; i < line.length(); ++i) {
            char c = line.charAt(i);
            if (c == '\t') {
                fields.add(field.toString());
                field.setLength(0);
            } else if (c == '\\' && i + 1 < line.length()) {
                char e = line.charAt(++i);
                field.append(e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e);
            } else {
                field.append(c);
            }
        }
        fields.add(field.toString());
        return fields.toArray(new String[0]);
    }
}
