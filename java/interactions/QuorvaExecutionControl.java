import com.sun.jdi.BooleanValue;
import com.sun.jdi.ClassNotLoadedException;
import com.sun.jdi.Field;
import com.sun.jdi.IncompatibleThreadStateException;
import com.sun.jdi.InvalidTypeException;
import com.sun.jdi.ObjectReference;
import com.sun.jdi.ReferenceType;
import com.sun.jdi.StackFrame;
import com.sun.jdi.ThreadReference;
import com.sun.jdi.VMDisconnectedException;
import com.sun.jdi.VirtualMachine;
import java.io.IOException;
import java.io.InputStream;
import java.io.ObjectInput;
import java.io.ObjectOutput;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.util.ArrayList;
import java.util.Collections;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import jdk.jshell.execution.JdiExecutionControl;
import jdk.jshell.execution.JdiInitiator;
import jdk.jshell.execution.Util;
import jdk.jshell.spi.ExecutionControl;
import jdk.jshell.spi.ExecutionControlProvider;
import jdk.jshell.spi.ExecutionEnv;

// Where the learner's snippets run: as JShell's own JDI engine does, in a JVM of their own
// (QuorvaRemoteAgent) driven over a loopback socket and stopped through the debugger, which makes
// the running thread throw JShell's stop exception. Unlike JShell's own, both ends of the socket
// send each write at once (TCP_NODELAY): an evaluation is a few exchanges of a few small writes
// each, and with Nagle's algorithm every write after the first waited for the other side's
// delayed acknowledgement, about 40 ms on Linux, which made most of an input's time.
//
// Only public API of jdk.jshell.execution and JDI is used; stopping reads the three fields of
// RemoteExecutionControl that JShell's own engine reads, the same from Java 9 to 25. Where they
// are missing, Stop does nothing and the helper's patience ends the state instead.
public final class QuorvaExecutionControl extends JdiExecutionControl {
    private static final String AGENT_CONTROL = "jdk.jshell.execution.RemoteExecutionControl";
    // How long the snippets' JVM may take to start and connect.
    private static final int TIMEOUT_MS = 30_000;

    private VirtualMachine vm; // under this
    private Process process;   // under this
    private final Object stopLock = new Object();
    private boolean userCodeRunning; // under stopLock

    // The engine to give JShell.builder().executionEngine(provider, null); `agentClassPath` holds
    // QuorvaRemoteAgent.
    public static final class Provider implements ExecutionControlProvider {
        private final String agentClassPath;

        public Provider(String agentClassPath) {
            this.agentClassPath = agentClassPath;
        }

        @Override
        public String name() {
            return "quorva";
        }

        @Override
        public ExecutionControl generate(ExecutionEnv env, Map<String, String> parameters)
            throws Throwable {
            return create(env, agentClassPath);
        }
    }

    private static ExecutionControl create(ExecutionEnv env, String agentClassPath)
        throws IOException {
        try (ServerSocket listener = new ServerSocket(0, 1, InetAddress.getLoopbackAddress())) {
            listener.setSoTimeout(TIMEOUT_MS);
            final List<String> options = new ArrayList<>(env.extraRemoteVMOptions());
            // No console of the terminal's for System.console() in the snippets' JVM.
            options.add("-Djdk.console=java.base");
            options.add("-cp");
            options.add(agentClassPath);
            // Started by a process of its own (not JDI's launching connector), so that each
            // option stays one argument, blanks and all.
            final JdiInitiator initiator =
                new JdiInitiator(listener.getLocalPort(), options, "QuorvaRemoteAgent", false,
                                 "localhost", TIMEOUT_MS, Collections.<String, String>emptyMap());
            final VirtualMachine vm = initiator.vm();
            final Process process = initiator.process();
            final List<QuorvaExecutionControl> made = new ArrayList<>();
            Util.detectJdiExitEvent(vm, s -> {
                // The snippets' JVM ended (System.exit, or killed): so does the state.
                env.closeDown();
                synchronized (made) {
                    for (QuorvaExecutionControl control : made)
                        control.disposeVM();
                }
            });
            final Socket socket;
            try {
                socket = listener.accept();
            } catch (IOException e) {
                process.destroy();
                throw e;
            }
            socket.setTcpNoDelay(true);
            final OutputStream out = socket.getOutputStream(); // before its input, as the agent
            final Map<String, OutputStream> outputs = new HashMap<>();
            outputs.put("out", env.userOut());
            outputs.put("err", env.userErr());
            final Map<String, InputStream> inputs = new HashMap<>();
            inputs.put("in", env.userIn());
            return Util.remoteInputOutput(socket.getInputStream(), out, outputs, inputs,
                                          (in, commands) -> {
                                              final QuorvaExecutionControl control =
                                                  new QuorvaExecutionControl(commands, in, vm,
                                                                             process);
                                              synchronized (made) {
                                                  made.add(control);
                                              }
                                              return control;
                                          });
        }
    }

    private QuorvaExecutionControl(ObjectOutput commands, ObjectInput answers, VirtualMachine vm,
                                   Process process) {
        super(commands, answers);
        this.vm = vm;
        this.process = process;
    }

    @Override
    public String invoke(String className, String methodName)
        throws RunException, EngineTerminationException, InternalException {
        synchronized (stopLock) {
            userCodeRunning = true;
        }
        try {
            return super.invoke(className, methodName);
        } finally {
            synchronized (stopLock) {
                userCodeRunning = false;
            }
        }
    }

    // The running snippet's thread throws the agent's own stop exception, which the agent turns
    // into JShell's answer that it was stopped.
    @Override
    public void stop() throws EngineTerminationException, InternalException {
        synchronized (stopLock) {
            if (!userCodeRunning)
                return;
            final VirtualMachine machine = vm();
            machine.suspend();
            try {
                for (ThreadReference thread : machine.allThreads()) {
                    for (StackFrame frame : thread.frames()) {
                        final ReferenceType type = frame.location().declaringType();
                        final String method = frame.location().method().name();
                        if (!AGENT_CONTROL.equals(type.name())
                            || !(method.equals("invoke") || method.equals("varValue")))
                            continue;
                        final ObjectReference agent = frame.thisObject();
                        final Field inClientCode = type.fieldByName("inClientCode");
                        final Field expectingStop = type.fieldByName("expectingStop");
                        final Field stopException = type.fieldByName("stopException");
                        if (agent == null || inClientCode == null || expectingStop == null
                            || stopException == null)
                            return;
                        if (((BooleanValue) agent.getValue(inClientCode)).value()) {
                            agent.setValue(expectingStop, machine.mirrorOf(true));
                            final ObjectReference thrown =
                                (ObjectReference) agent.getValue(stopException);
                            machine.resume();
                            thread.stop(thrown);
                            agent.setValue(expectingStop, machine.mirrorOf(false));
                        }
                        return;
                    }
                }
            } catch (ClassNotLoadedException | IncompatibleThreadStateException
                     | InvalidTypeException e) {
                throw new InternalException("the snippet could not be stopped: " + e);
            } finally {
                machine.resume();
            }
        }
    }

    @Override
    public void close() {
        super.close();
        final Process remote;
        synchronized (this) {
            remote = process;
        }
        if (remote != null) {
            try {
                remote.waitFor(1, TimeUnit.SECONDS);
            } catch (InterruptedException e) {
                // disposed of now
            }
        }
        disposeVM();
    }

    private synchronized void disposeVM() {
        try {
            if (vm != null)
                vm.dispose();
        } catch (VMDisconnectedException e) {
            // it ended first
        } catch (RuntimeException e) {
            // nothing more to do with it
        } finally {
            vm = null;
            if (process != null) {
                process.destroy();
                process = null;
            }
        }
    }

    @Override
    protected synchronized VirtualMachine vm() throws EngineTerminationException {
        if (vm == null)
            throw new EngineTerminationException("the snippets' JVM has ended");
        return vm;
    }
}
