/*
 * Makes file system failures real instead of simulated. It mounts a 64 KiB tmpfs over a folder for
 * the lifetime of a SmallTmpfs, which can also be remounted read-only. It also forks a child that
 * drops to user and group 65534 to run a test action under ordinary permissions. The child's
 * returned text travels back over a pipe, which the parent reads to the end before reaping the
 * child.
 */
#include "tests/support/Faults.h"

#include "tests/support/TestEnv.h"

#include <QFile>

#include <cerrno>
#include <exception>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace faults {

SmallTmpfs::SmallTmpfs(const QString &dir)
    : m_path(QFile::encodeName(dir))
{
    // Any mount failure, such as lacking the privilege, leaves `mounted` false, so the destructor
    // does not unmount.
    mounted = ::mount("tmpfs", m_path.constData(), "tmpfs", 0, "size=64k") == 0;
}

SmallTmpfs::~SmallTmpfs()
{
    if (mounted)
        ::umount2(m_path.constData(), MNT_DETACH);
}

bool SmallTmpfs::makeReadOnly()
{
    // The remount changes the flags of the existing mount in place, and the size option is passed
    // again with it.
    return ::mount(nullptr, m_path.constData(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
}

bool isSuperuser()
{
    return ::geteuid() == 0;
}

std::string asNobody(const std::function<std::string()> &action)
{
    // The test root is private to the superuser; nobody may pass through it, not write in it.
    ::chmod(QFile::encodeName(testenv::root()).constData(), 0711);

    int channel[2];
    if (::pipe(channel) != 0)
        return "exception: no pipe";
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return "exception: no child process";
    }
    if (child == 0) {
        ::close(channel[0]);
        std::string result;
        // Groups go first, then the group id, then the user id: once the user id is no longer 0,
        // the process may not change its groups.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0
            || ::setresuid(65534, 65534, 65534) != 0) {
            result = "exception: cannot become nobody";
        } else {
            try {
                result = action();
            } catch (const std::exception &e) {
                result = std::string("exception: ") + e.what();
            }
        }
        // A write may send only part of the text, so this loops on the rest and stops on error.
        for (std::size_t done = 0; done < result.size();) {
            const ssize_t n = ::write(channel[1], result.data() + done, result.size() - done);
            if (n <= 0)
                break;
            done += std::size_t(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[4096];
    // Reading ends at end of file, which comes once the child has exited. The parent closed its
    // own write end first; otherwise this read would never end.
    for (;;) {
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        result.append(buffer, std::size_t(n));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(QFile::encodeName(testenv::root()).constData(), 0700);
    return result;
}

} // namespace faults
