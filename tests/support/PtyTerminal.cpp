// A terminal for tests that behaves as a real one does for the program in it: the command runs in
// a session of its own on a pseudo-terminal (so it has a controlling terminal, job control,
// Ctrl+C), and a script types into it, waiting for what it shows.
//
//   quorva_test_terminal [options ignored] -e command [arguments...]
//
// QUORVA_TEST_TERMINAL_LOG     file that receives everything the terminal shows; beside it,
//                              LOG.ls lists the working folder after the command has ended
// QUORVA_TEST_TERMINAL_SCRIPT  file of steps, one a line, done in order:
//                                expect TEXT   wait until TEXT has been shown (after the last)
//                                send TEXT     type TEXT; \r \n \\ and \xHH are escapes
//                                wait FILE     wait until FILE exists (the test says when)
//                              without it: expect the run script's pause, then send one key
// QUORVA_TEST_TERMINAL_TIMEOUT seconds before the session is killed (default 60); the log then
//                              ends with "[timeout]" and the terminal exits with 124
#include <dirent.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Step
{
    enum Kind { Expect, Send, Wait };
    Kind kind = Expect;
    std::string text;
};

std::string unescape(const std::string &text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        if (c == 'r')
            out += '\r';
        else if (c == 'n')
            out += '\n';
        else if (c == 'x' && i + 2 < text.size()) {
            out += char(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else
            out += c;
    }
    return out;
}

std::vector<Step> readScript()
{
    const char *path = std::getenv("QUORVA_TEST_TERMINAL_SCRIPT");
    if (!path || !*path)
        return {{Step::Expect, "続行するには"}, {Step::Send, "k"}};
    std::vector<Step> steps;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("expect ", 0) == 0)
            steps.push_back({Step::Expect, unescape(line.substr(7))});
        else if (line.rfind("send ", 0) == 0)
            steps.push_back({Step::Send, unescape(line.substr(5))});
        else if (line.rfind("wait ", 0) == 0)
            steps.push_back({Step::Wait, line.substr(5)});
    }
    return steps;
}

void listFolder(const std::string &log)
{
    std::ofstream out(log + ".ls");
    if (DIR *dir = opendir(".")) {
        while (const dirent *entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                out << name << '\n';
        }
        closedir(dir);
    }
}

} // namespace

int main(int argc, char **argv)
{
    int first = 1;
    while (first < argc && std::strcmp(argv[first], "-e") != 0)
        ++first;
    ++first;
    const char *logPath = std::getenv("QUORVA_TEST_TERMINAL_LOG");
    if (first >= argc || !logPath) {
        std::fprintf(stderr, "usage: QUORVA_TEST_TERMINAL_LOG=file %s -e command...\n", argv[0]);
        return 2;
    }
    const char *timeoutText = std::getenv("QUORVA_TEST_TERMINAL_TIMEOUT");
    const int timeout = timeoutText ? std::atoi(timeoutText) : 60;
    const std::vector<Step> steps = readScript();

    std::FILE *log = std::fopen(logPath, "wb");
    if (!log)
        return 2;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    int master = -1;
    const pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child < 0)
        return 2;
    if (child == 0) {
        execvp(argv[first], argv + first);
        std::perror("exec");
        _exit(127);
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout);
    std::string shown;
    std::size_t matched = 0; // what was shown before this is no longer looked at
    std::size_t step = 0;
    bool timedOut = false;
    for (;;) {
        for (bool done = false; step < steps.size() && !done;) {
            const Step &now = steps[step];
            if (now.kind == Step::Send) {
                if (write(master, now.text.data(), now.text.size()) < 0)
                    break;
            } else if (now.kind != Step::Wait || access(now.text.c_str(), F_OK) != 0) {
                done = true;
                continue;
            }
            ++step;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            timedOut = true;
            break;
        }
        pollfd fd{master, POLLIN, 0};
        const int ready = poll(&fd, 1, 100);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // EIO: every process of the session has closed the terminal
        std::fwrite(buffer, 1, std::size_t(n), log);
        std::fflush(log);
        shown.append(buffer, std::size_t(n));
        while (step < steps.size() && steps[step].kind == Step::Expect) {
            const std::size_t at = shown.find(steps[step].text, matched);
            if (at == std::string::npos)
                break;
            matched = at + steps[step].text.size();
            ++step;
        }
    }
    if (timedOut) {
        kill(-child, SIGKILL);
        std::fputs("\n[timeout]\n", log);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::fclose(log);
    close(master);
    listFolder(logPath);
    if (timedOut)
        return 124;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
