/*
 * Reads and writes whole files for documents, turning each failure into a platform::Error that
 * names the path, the step that failed and the system's reason. Writing resolves symbolic links
 * first and refuses an existing file the user may not write before replacing its content.
 */
#include "documents/FileIO.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/Files.h"

#include <cerrno>
#include <unistd.h>

namespace documents::fileio {

namespace {

// Never returns: the message joins the path as given, the UTF-8 phrase converted for display, and
// the text for `error`.
[[noreturn]] void fail(const platform::FilePath &path, const char *what, int error)
{
    throw platform::Error("ファイル \""_sj + path.toText() + "\" "_sj
                          + platform::fromQt(QString::fromUtf8(what)) + "\n"
                          + platform::systemErrorText(error));
}

} // namespace

std::string readWholeFile(const platform::FilePath &path, std::size_t limit)
{
    std::string bytes;
    if (const auto failure = platform::files::readContent(path, bytes, limit)) {
        using Step = platform::files::Failure::Step;
        throw platform::Error(
            "ファイル \""_sj + path.toText() + "\" "_sj
            + (failure->step == Step::Read ? "を読み込めません。"_sj : "を開けません。"_sj) + "\n"
            + platform::files::readFailureText(*failure));
    }
    return bytes;
}

void writeWholeFile(const platform::FilePath &path, std::string_view bytes)
{
    // The permission check and the replacement both use the resolved target, so the file behind a
    // link is the one replaced.
    const platform::FilePath target = platform::files::resolveLinks(path);
    // A file the user made read-only is not replaced behind their back.
    if (::access(target.native().c_str(), F_OK) == 0 && ::access(target.native().c_str(), W_OK) != 0
        && errno == EACCES)
        fail(path, "を作成できません。", EACCES);
    if (const auto failure = platform::files::replaceContent(target, bytes)) {
        // A failure at the Create step reads as not creatable; any other step as not writable,
        // with the path as the caller gave it.
        fail(path,
             failure->step == platform::files::Failure::Step::Create ? "を作成できません。"
                                                                     : "に書き込めません。",
             failure->error);
    }
}

} // namespace documents::fileio
