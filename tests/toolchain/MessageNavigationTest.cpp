// Moving to a message's line through the pages the window lends: which page is shown or opened,
// which marks it gets, which line is selected.
#include "toolchain/MessageNavigation.h"
#include "toolchain/PagesHost.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace toolchain;

namespace {

// Paths are kept as their native strings, letter case included, so a row can show that matching a
// page ignores case.
platform::FilePath fp(const std::string &path)
{
    return platform::FilePath::fromNative(path);
}

// Open pages that write down what is asked of them.
class Pages : public PagesHost
{
public:
    // The open pages in order, index i being page i; mainFile and mainFolder read the first entry,
    // so it must hold at least one file when they are called.
    std::vector<platform::FilePath> files;
    // Index of the shown page, moved by showPage and by a successful openPage.
    int current = 0;
    bool openable = true; // a page may be added
    // Each call the tests care about, as short text such as "show 1" or "mark 1 on 2", compared as
    // a whole list.
    std::vector<std::string> calls;

    void storePage() override { calls.push_back("store"); }
    // These give fixed answers and record nothing, so no row depends on them.
    bool mainPageHasText() const override { return true; }
    std::vector<std::string> mainPageLines() const override { return {}; }
    platform::FilePath mainFile() const override { return files.front(); }
    platform::FilePath mainFolder() const override { return files.front().folder(); }
    void saveMainPage() override {}
    // A reference to the private applet path, so a caller may change it through this method.
    platform::FilePath &appletPage() override { return applet; }
    void clearSelection() override {}
    int pageCount() const override { return int(files.size()); }
    platform::FilePath pageFile(int index) const override { return files.at(std::size_t(index)); }
    void showPage(int index) override
    {
        current = index;
        calls.push_back("show " + std::to_string(index));
    }
    // The attempt is recorded before openable is checked, so a refused open still appears in
    // calls; an accepted file becomes the last page and the current one.
    bool openPage(const platform::FilePath &file) override
    {
        calls.push_back("open " + file.native());
        if (!openable)
            return false;
        files.push_back(file);
        current = int(files.size()) - 1;
        return true;
    }
    int currentPage() const override { return current; }
    void selectLine(int line) override { calls.push_back("select " + std::to_string(line)); }
    // Records only the number of messages and the page index; -1 is what appears when the marks
    // are asked for on every page.
    void markErrors(const std::vector<Message> &errors, int index) override
    {
        calls.push_back("mark " + std::to_string(errors.size()) + " on " + std::to_string(index));
    }
    void clearErrorMarks() override { calls.push_back("clear marks"); }
    std::vector<FileBreakpoints> breakpoints() const override { return {}; }
    void moveBreakpoint(const platform::FilePath &, int, int) override {}
    void showExecutionLine(const platform::FilePath &, int) override {}

private:
    platform::FilePath applet;
};

// A compiler-style error for one file and line; line -1 is used to mean a message without a line.
Message at(const std::string &file, int line)
{
    Message message;
    message.text = file + ":" + std::to_string(line) + ": error: x";
    message.file = fp(file);
    message.line = line;
    message.kind = Message::Kind::Error;
    return message;
}

} // namespace

TEST(MessageNavigation, ShowsTheFilesPageOrOpensItThenSelectsTheLine)
{
    using Calls = std::vector<std::string>;
    struct Case
    {
        const char *what;
        Message message;
        bool openable;
        Calls calls;
    };
    // helper.JAVA matches page 1 despite its case. Other.java is on no page, so it opens as page 2
    // and gets the one error marked beforehand. A refused open stops before marks and selection; a
    // file the exists check denies ends after store; a message with no file, or no line, asks
    // nothing at all, not even store.
    const Case cases[] = {
        {"a page holds the file, its name in other letter case",
         at("/w/helper.JAVA", 3),
         true,
         {"store", "show 1", "select 3"}},
        {"no page holds it: opened, with the compile's marks",
         at("/w/Other.java", 5),
         true,
         {"store", "open /w/Other.java", "mark 1 on 2", "select 5"}},
        {"no page may be added", at("/w/Other.java", 5), false, {"store", "open /w/Other.java"}},
        {"the file is not there", at("/w/Gone.java", 2), true, {"store"}},
        {"no position", Message{"1 error"}, true, {}},
        {"a file but no line", at("/w/Main.java", -1), true, {}},
    };
    // The exists check handed to the navigation answers from this set, by exact native path.
    const std::set<std::string> existing = {"/w/Main.java", "/w/Helper.java", "/w/Other.java"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Pages pages;
        pages.files = {fp("/w/Main.java"), fp("/w/Helper.java")};
        pages.openable = c.openable;
        MessageNavigation navigation(pages, [&](const platform::FilePath &file) {
            return existing.contains(file.native());
        });
        // Marking first and then clearing calls means each row sees only what GoTo asks, while the
        // marked error is still there for a page GoTo opens.
        navigation.MarkErrors({at("/w/Other.java", 5)});
        pages.calls.clear();
        navigation.GoTo(c.message);
        EXPECT_EQ(pages.calls, c.calls);
        // Whether it led anywhere, it is the message moved to last.
        EXPECT_EQ(navigation.Target(), c.message);
    }
}

TEST(MessageNavigation, MarksTheErrorsOnEveryPageUntilTheyAreCleared)
{
    Pages pages;
    pages.files = {fp("/w/Main.java")};
    MessageNavigation navigation(pages, [](const platform::FilePath &) { return true; });
    navigation.MarkErrors({at("/w/Main.java", 2), at("/w/B.java", 4)});
    // The marks are asked for once, on every page (-1), not once per file.
    EXPECT_EQ(pages.calls, (std::vector<std::string>{"mark 2 on -1"}));
    navigation.ClearErrors();
    EXPECT_TRUE(navigation.Errors().empty());
    // A page opened afterwards gets none.
    navigation.GoTo(at("/w/B.java", 4));
    // ClearErrors asks for "clear marks", and the page opened afterwards is marked with 0 errors
    // at its index 1 before its line is selected.
    EXPECT_EQ(pages.calls,
              (std::vector<std::string>{"mark 2 on -1",
                                        "clear marks",
                                        "store",
                                        "open /w/B.java",
                                        "mark 0 on 1",
                                        "select 4"}));
}
