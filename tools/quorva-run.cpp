// Runs a learner's program so that nothing it starts outlives it.
//
//   quorva-run command [arguments...]
//
// The launcher is a child subreaper: whatever the program starts stays below it, and a process
// whose parent has ended becomes its child, even one that left its session and process group
// with setsid. So "the program has ended" can mean every process it started has ended.
//
// - When the program ends, whatever it left running is killed, and the launcher ends as the
//   program did: with its exit status, or by its signal.
// - SIGTERM or SIGHUP (Quorva's Stop, the terminal closed): the program and every process it
//   started are killed, then the launcher exits with status 137 (128 + SIGKILL, what a shell
//   gives for a killed program) without being killed itself, so no shell reports "Killed".
// - SIGINT and SIGQUIT from the terminal reach the program, which shares the launcher's process
//   group; the launcher ignores them and goes on waiting.
#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

std::vector<pid_t> parseChildren(const std::string &text)
{
    std::vector<pid_t> children;
    const char *p = text.c_str();
    while (*p) {
        char *end = nullptr;
        const long pid = std::strtol(p, &end, 10);
        if (end == p)
            break;
        if (pid > 0)
            children.push_back(pid_t(pid));
        p = end;
    }
    return children;
}

std::string readFile(const std::string &path, bool &opened)
{
    std::string text;
    std::FILE *file = std::fopen(path.c_str(), "re");
    opened = file != nullptr;
    if (!file)
        return text;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    std::fclose(file);
    return text;
}

// The launcher's children, from the kernel's list of them when it keeps one, else from every
// process's parent in /proc.
std::vector<pid_t> children()
{
    const std::string self = std::to_string(::getpid());
    bool opened = false;
    const std::string listed = readFile("/proc/self/task/" + self + "/children", opened);
    if (opened)
        return parseChildren(listed);
    std::vector<pid_t> found;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return found;
    while (const dirent *entry = ::readdir(proc)) {
        char *end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        const std::string stat = readFile("/proc/" + std::string(entry->d_name) + "/stat", opened);
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        // ") S ppid ...": the parent follows the state letter.
        if (std::strtol(stat.c_str() + std::min(close + 4, stat.size()), nullptr, 10) == ::getpid())
            found.push_back(pid_t(pid));
    }
    ::closedir(proc);
    return found;
}

// Kills every descendant: the children are killed, and the processes below them become
// children in turn as their parents end, until none is left.
void endEverything()
{
    for (;;) {
        const std::vector<pid_t> now = children();
        for (const pid_t child : now)
            ::kill(child, SIGKILL);
        int status = 0;
        const pid_t reaped = ::waitpid(-1, &status, now.empty() ? WNOHANG : 0);
        if (reaped < 0 && errno == EINTR)
            continue;
        if (reaped < 0)
            return; // ECHILD: nothing is left
        if (reaped == 0) {
            // A process became a child after the list was read.
            const timespec pause{0, 1000000};
            ::nanosleep(&pause, nullptr);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s command [arguments...]\n", argv[0]);
        return 2;
    }
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        std::perror("quorva-run: prctl");
        return 126;
    }
    // The signals the launcher waits for are blocked, so none is lost between two waits.
    sigset_t waited;
    sigemptyset(&waited);
    for (const int s : {SIGCHLD, SIGTERM, SIGHUP})
        sigaddset(&waited, s);
    sigset_t original;
    ::sigprocmask(SIG_BLOCK, &waited, &original);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction oldInt = {};
    struct sigaction oldQuit = {};
    ::sigaction(SIGINT, &ignore, &oldInt);
    ::sigaction(SIGQUIT, &ignore, &oldQuit);

    const pid_t program = ::fork();
    if (program < 0) {
        std::perror("quorva-run: fork");
        return 126;
    }
    if (program == 0) {
        ::sigaction(SIGINT, &oldInt, nullptr);
        ::sigaction(SIGQUIT, &oldQuit, nullptr);
        ::sigprocmask(SIG_SETMASK, &original, nullptr);
        ::execvp(argv[1], argv + 1);
        std::fprintf(stderr, "quorva-run: %s: %s\n", argv[1], std::strerror(errno));
        _exit(errno == ENOENT ? 127 : 126);
    }

    int status = 0;
    bool stopped = false;
    for (bool running = true; running;) {
        siginfo_t info{};
        const int signal = ::sigwaitinfo(&waited, &info);
        if (signal < 0)
            continue;
        if (signal != SIGCHLD) {
            stopped = true;
            break;
        }
        int childStatus = 0;
        pid_t reaped = 0;
        while ((reaped = ::waitpid(-1, &childStatus, WNOHANG)) > 0) {
            if (reaped == program) {
                status = childStatus;
                running = false;
            }
        }
    }
    endEverything();
    if (stopped || !WIFSIGNALED(status))
        return stopped ? 128 + SIGKILL : WEXITSTATUS(status);
    // Ended by a signal: so does the launcher, without a core file of its own.
    const int signal = WTERMSIG(status);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(signal, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::kill(::getpid(), signal);
    return 128 + signal;
}
