#pragma once

#include <QPlainTextEdit>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QTextDocument;

namespace platform::colouring {
class Scanner;
struct Palette;
} // namespace platform::colouring

// The source editor with the semantics of a plain-text rich edit control: text in and out as
// CP932, positions and lengths in CP932 bytes with a line break (CR LF) counting two.
// Only CP932-encodable text ever enters it; anything else becomes "?" as it is typed or pasted.
namespace platform {

class SourceRichEd : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit SourceRichEd(QWidget *parent = nullptr);
    ~SourceRichEd() override;

    // Tab characters (only files read from disk hold them) stop every half inch, on the screen
    // and on paper: the QTextOption::tabStopDistance that gives that on any paint device.
    static qreal halfInchTabStops();

    // Documents: one per page. A document made here knows its CP932 byte positions.
    static QTextDocument *newDocument(QObject *parent);
    // Fills `document` from file bytes: lines end at CR LF, CR or LF; bytes that are not valid
    // CP932 and the original bytes of duplicate codes are kept so that text() gives them back.
    // Clears the undo history and the modified flag.
    static void loadDocument(QTextDocument *document, std::string_view bytes);
    // Lines of `document` as lines() would report them if it were shown.
    static std::vector<std::string> documentLines(const QTextDocument *document);
    // Shows `document` (not owned) in the editor; the caret goes to the start.
    void showDocument(QTextDocument *document);

    // Whole text, lines joined by CR LF (a final empty line gives a final CR LF).
    std::string text() const;
    void setText(std::string_view bytes); // as loadDocument on the document shown
    void clearText();                     // empty text; clears the modified flag
    std::int64_t textLength() const;

    // The line list: a last line without characters is not counted.
    int lineCount() const;
    std::string lineText(int line) const;
    std::vector<std::string> lines() const;
    void appendLine(std::string_view line); // adds a line at the end (the list's Add)

    // Selection, in bytes.
    std::int64_t selStart() const;
    std::int64_t selLength() const;
    bool hasSelection() const;
    void setSelStart(std::int64_t position); // collapses the selection there
    void setSelLength(std::int64_t length);  // from selStart; -1 = to the end; shows the caret
    std::string selText() const;
    void replaceSel(std::string_view text);        // one undoable step
    int lineFromChar(std::int64_t position) const; // EM_LINEFROMCHAR
    std::int64_t lineIndex(int line) const;        // EM_LINEINDEX; -1: the caret's line
    int caretLine() const;                         // line holding the end of the selection
    // Line (0-based) of the end of the selection and its byte column from the start of the
    // caret's line, without a pass over the whole text.
    void caretLineColumn(int &line, std::int64_t &column) const;

    // EM_FINDTEXT: the first occurrence starting in [start, end] (end -1: the end of the text)
    // that also ends by `end`; -1 when none. A match never starts inside a character.
    std::int64_t findText(std::string_view what,
                          std::int64_t start,
                          std::int64_t end,
                          bool matchCase,
                          bool wholeWord) const;

    bool isModified() const;
    void setModified(bool modified);
    bool canUndo() const;
    void clearSelection(); // WM_CLEAR: deletes the selection
    bool clipboardHasText() const;

    int firstVisibleLine() const;
    void lineScroll(int lines);

    void suspendRepaint();
    void resumeRepaint();

    // Appearance. Colours are 0x00BBGGRR values or system colours with the high bit set.
    std::int32_t color() const;
    void setColor(std::int32_t value);
    std::int32_t fontColor() const;
    void setFontColor(std::int32_t value);
    // The font by its Windows name ("ＭＳ ゴシック"), in points.
    std::string fontName() const;
    void setFontName(const std::string &name);
    int fontSize() const;
    void setFontSize(int points);

    // What the editor shows besides the text, each on or off: the line numbers in a margin at
    // the left, the colours of a language, the partner of a bracket beside the caret, a faint
    // highlight of the caret's line, and the marks of lines with compile errors in the margin.
    // All are on from the start; none of them is ever printed.
    void setColouring(std::shared_ptr<const colouring::Scanner> scanner,
                      const colouring::Palette &lightBackground,
                      const colouring::Palette &darkBackground);
    bool lineNumbersShown() const;
    void setLineNumbersShown(bool shown);
    bool colouringShown() const;
    void setColouringShown(bool shown);
    bool bracketsMatched() const;
    void setBracketsMatched(bool matched);
    bool caretLineShown() const;
    void setCaretLineShown(bool shown);
    bool errorMarksShown() const;
    void setErrorMarksShown(bool shown);

    // A compile error's mark on a line (0-based) of a document; `text` (CP932) is the mark's
    // tool tip. A mark goes when its line is edited and moves with its line otherwise.
    struct LineMark
    {
        int line = 0;
        std::string text;
        bool operator==(const LineMark &) const = default;
    };
    // Marks the lines of `document` (shown or not); several marks of one line are joined.
    void setErrorMarks(QTextDocument *document, const std::vector<LineMark> &marks);
    void clearErrorMarks(QTextDocument *document);
    static std::vector<LineMark> errorMarks(const QTextDocument *document);

    // Breakpoints: lines (0-based) of a document marked by a red dot in the margin, set and
    // cleared by a click in the margin or toggleBreakpoint(). They move with their lines as the
    // text is edited, stay on a line that is edited, and go when the document is loaded anew. The
    // margin shows a column for them whenever the document shown has one, even with the line
    // numbers and error marks off.
    static std::vector<int> breakpoints(const QTextDocument *document);
    void setBreakpoints(QTextDocument *document, const std::vector<int> &lines);
    // Sets or clears the breakpoint of a line of the document shown; breakpointsChanged() follows.
    void toggleBreakpoint(int line);
    // The line a stopped program stands at, on `document` (shown or not): a coloured band across
    // the text and an arrow in the margin, which follow the line through edits. None: null.
    void setExecutionLine(QTextDocument *document, int line);
    // The line of the document shown that the band is on; -1 when none is shown.
    int executionLine() const;

    // A check's error or warning on a line (0-based) of a document, at a column (1-based
    // character of the line as javac counts them; 0: none): marked in the margin as a compile
    // error is (a warning fainter), the word at the column underlined with a wavy line; `text`
    // (CP932) is the tool tip of both. Marks come and go with their lines as compile marks do.
    struct CheckMark
    {
        int line = 0;
        int column = 0;
        bool error = true;
        std::string text;
        bool operator==(const CheckMark &) const = default;
    };
    // Marks of `document` (shown or not) in place of those it had.
    void setCheckMarks(QTextDocument *document, const std::vector<CheckMark> &marks);
    // The document's marks, by line and column.
    static std::vector<CheckMark> checkMarks(const QTextDocument *document);
    // The errors among them.
    static int checkErrors(const QTextDocument *document);
    // The stretch of line `line` the mark at `column` underlines, in characters: the word
    // there, else the character there, else one blank's width after the line's end.
    struct Underline
    {
        int start = 0;
        int length = 0;
        bool operator==(const Underline &) const = default;
    };
    static Underline underlineAt(const QString &lineText, int column);
    // Changes of the document's text so far: the same count, the same text.
    static std::uint64_t changeCount(const QTextDocument *document);

    // The margin's width in pixels; 0 without line numbers and marks.
    int marginWidth() const;
    // The bracket highlighted beside the caret and its partner, as byte positions; -1 for none.
    struct BracketHighlight
    {
        std::int64_t bracket = -1;
        std::int64_t partner = -1;
        bool unmatched = false;
    };
    BracketHighlight bracketHighlight() const;
    // How many lines of the document shown the colouring has scanned and coloured so far: it
    // works only on what comes into view and what a change affects.
    struct ColouringWork
    {
        std::int64_t scanned = 0;
        std::int64_t coloured = 0;
    };
    ColouringWork colouringWork() const;
    // How long the editor waits idle before it scans the lines below the view ahead of a jump
    // (1 s); negative: it never does, so that what the colouring works on is what the view and the
    // changes asked for alone.
    void setScanAheadDelay(int milliseconds);

    // The edit control's key events. onKeyDown receives the virtual-key code; onKeyPress the typed
    // character (13 Enter, 9 Tab, 8 BackSpace, else the character's first byte); a handler that
    // sets it to 0 keeps the editor from handling the key.
    std::function<void(int &key)> onKeyDown;
    std::function<void(char &key)> onKeyPress;
    // Asked for each key before anything else; true when a menu shortcut took the key.
    std::function<bool(const QKeyCombination &key)> onShortcut;

Q_SIGNALS:
    void changed();         // the text changed (typed, pasted or set by the program)
    void selectionChange(); // the selection or the caret moved
    void breakpointsChanged(); // the user set or cleared a breakpoint of the document shown

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    // loadDocument, telling `beforeLayout` the length of the longest line and the number of
    // lines before the document lays the text out.
    static void load(QTextDocument *document,
                     std::string_view bytes,
                     const std::function<void(int longestLine, int lines)> &beforeLayout);

    class Private;
    class Margin;
    std::unique_ptr<Private> d;
};

// The Windows virtual-key codes the key handlers use.
namespace vk {
inline constexpr int Back = 0x08;
inline constexpr int Tab = 0x09;
inline constexpr int Return = 0x0D;
inline constexpr int Insert = 0x2D;
inline constexpr int Delete = 0x2E;
inline constexpr int F4 = 0x73;
inline constexpr int F9 = 0x78;
} // namespace vk

} // namespace platform
