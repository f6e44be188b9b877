#include "toolchain/TypingCheck.h"

#include "platform/Cp932.h"
#include "platform/Paths.h"
#include "toolchain/CompileRules.h"
#include "toolchain/CompilerMessages.h"
#include "toolchain/Explanations.h"
#include "toolchain/MainSource.h"

#include <cctype>

namespace toolchain {

TypingCheck::TypingCheck(TypingCheckHost &host, Send send)
    : m_host(host)
    , m_send(std::move(send))
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Run(); });
}

void TypingCheck::SetEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    ++m_generation;
    m_again = false;
    if (on) {
        PageChanged();
    } else {
        m_timer.stop();
        m_host.clearCheckMarks();
    }
}

void TypingCheck::PageChanged()
{
    if (m_enabled)
        m_timer.start(kPause);
}

bool TypingCheck::Checked(const platform::FilePath &file, const platform::FilePath &root)
{
    std::string extension = file.extension();
    for (char &c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".java" || !file.isUtf8() || root.isEmpty())
        return false;
    std::string folder = root.native();
    if (folder.back() != '/')
        folder += '/';
    const std::string &path = file.native();
    // A name that climbs out of the folder is outside it, whatever it begins with.
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0
           && path.find("/../", folder.size() - 1) == std::string::npos;
}

void TypingCheck::Run()
{
    if (!m_enabled)
        return;
    if (m_running) {
        m_again = true;
        return;
    }
    const std::optional<TypingCheckHost::Page> page = m_host.shownPage();
    if (!page)
        return;
    const MainClassPlace place = PlaceMainClass(m_host.mainFile(), m_host.mainPageLines());
    // Each character is a byte at least, each line break two: a page of more characters than
    // the limit is over it before its text is made.
    std::string text;
    if (Checked(page->file, place.root) && page->characters - 1 <= kLargestPage)
        text = m_host.pageText(page->key);
    if (text.empty() || std::int64_t(text.size()) > kLargestPage) {
        m_host.markCheck(page->key, {}); // no marks of a check that cannot be made again
        return;
    }
    const std::uint64_t generation = m_generation;
    m_running = true;
    const CompileServer::CheckStart start
        = m_send(JavacArguments(page->file, place.root),
                 page->file,
                 text,
                 [this, generation, page = *page](
                     std::optional<platform::process::RunCapturedResult> answer) {
                     Answered(generation, page, answer);
                 });
    if (start == CompileServer::CheckStart::Sent) {
        ++m_checks;
        return;
    }
    m_running = false;
    // A compile waits for the compiler: the check comes after it.
    if (start == CompileServer::CheckStart::Busy)
        m_timer.start(kPause);
}

void TypingCheck::Answered(std::uint64_t generation,
                           const TypingCheckHost::Page &page,
                           const std::optional<platform::process::RunCapturedResult> &answer)
{
    m_running = false;
    if (generation != m_generation)
        return;
    // The marks are placed by the lines of the text that was compiled: a page changed since
    // waits for the check its change started.
    const std::optional<std::uint64_t> revision = m_host.pageRevision(page.key);
    if (answer && revision && *revision == page.revision)
        m_host.markCheck(page.key, Marks(answer->output, page.file));
    if (m_again) {
        m_again = false;
        m_timer.start(0);
    }
}

std::vector<TypingCheckHost::Mark> TypingCheck::Marks(const std::string &output,
                                                      const platform::FilePath &file)
{
    const ExplanationTable *table = ExplanationsLoader().loaded();
    std::vector<TypingCheckHost::Mark> marks;
    for (const Message &message : ReadCompilerMessages(SplitOutputLines(output))) {
        if ((message.kind != Message::Kind::Error && message.kind != Message::Kind::Warning)
            || !message.hasPosition() || !platform::sameFileIgnoringCase(message.file, file))
            continue;
        QString text = platform::cp932::decodeLocal(message.summary);
        if (table) {
            if (const auto found = table->explain(
                    platform::cp932::decodeLocal(message.explainedBy())))
                text += QStringLiteral("\n\n") + found->text;
        }
        marks.push_back({message.line,
                         message.column,
                         message.kind == Message::Kind::Error,
                         platform::fromQt(text)});
    }
    return marks;
}

} // namespace toolchain
