// The main window's side of the settings store.

#include "shell/Main.h"

#include "editor/Keys.h"
#include "editor/ViewOptions.h"
#include "integration/EnvironmentCommands.h"
#include "platform/Registry.h"
#include "platform/Screen.h"
#include "shell/Settings.h"
#include "toolchain/JavaCommands.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace shell {

// Lends the main window's controls and fields to the settings load and save.
class MainWindowSettings final : public SettingsTarget
{
public:
    explicit MainWindowSettings(TMainForm &form)
        : f(form)
        , m_bounds(form.pos(), form.size())
    {}

    std::int32_t windowWidth() const override { return f.width(); }
    std::int32_t windowHeight() const override { return f.height(); }
    std::int32_t windowLeft() const override { return f.x(); }
    std::int32_t windowTop() const override { return f.y(); }
    // The stored bounds are gathered and applied together (placeWindow).
    void setWindowWidth(std::int32_t width) override { m_bounds.setWidth(width); }
    void setWindowHeight(std::int32_t height) override { m_bounds.setHeight(height); }
    void setWindowLeft(std::int32_t left) override { m_bounds.moveLeft(left); }
    void setWindowTop(std::int32_t top) override { m_bounds.moveTop(top); }

    std::int32_t windowState() const override
    {
        if (f.windowState() & Qt::WindowMinimized)
            return 1;
        if (f.windowState() & Qt::WindowMaximized)
            return 2;
        return 0;
    }
    void setWindowState(std::int32_t state) override
    {
        // A maximized window returns to its bounds when restored: they come first.
        placeWindow();
        static const Qt::WindowState states[] = {Qt::WindowNoState,
                                                 Qt::WindowMinimized,
                                                 Qt::WindowMaximized};
        f.setWindowState(states[state]);
    }
    void showNormal() override
    {
        if (f.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
            m_restore = std::make_unique<RestoreReport>(f);
            m_enlarged = f.geometry();
        }
        f.setWindowState(Qt::WindowNoState);
    }
    // A window manager restores a maximized window in its own time, and moves and resizes it in
    // a few steps: the window reports its normal bounds once the window manager has said that it
    // is back in the normal state, it has moved, and its bounds have stopped changing.
    void processPendingMessages() override
    {
        QCoreApplication::processEvents();
        if (!m_restore)
            return;
        const QDeadlineTimer deadline(kRestoreWait);
        while (!(m_restore->reported && f.geometry() != m_enlarged) && !deadline.hasExpired())
            waitForEvents(kSettleTime);
        QRect frame = f.frameGeometry();
        QRect client = f.geometry();
        QDeadlineTimer quiet(kSettleTime);
        while (!quiet.hasExpired() && !deadline.hasExpired()) {
            waitForEvents(kSettleTime / 5);
            if (f.frameGeometry() != frame || f.geometry() != client) {
                frame = f.frameGeometry();
                client = f.geometry();
                quiet.setRemainingTime(kSettleTime);
            }
        }
        m_restore.reset();
    }

    std::int32_t bgColor() const override { return f.SourceRichEd->color(); }
    void setBgColor(std::int32_t color) override { f.SourceRichEd->setColor(color); }
    std::int32_t fontColor() const override { return f.SourceRichEd->fontColor(); }
    void setFontColor(std::int32_t color) override { f.SourceRichEd->setFontColor(color); }
    std::int32_t fontSize() const override { return f.SourceRichEd->fontSize(); }
    void setFontSize(std::int32_t points) override { f.SourceRichEd->setFontSize(points); }
    std::string fontName() const override { return f.SourceRichEd->fontName(); }
    void setFontName(const std::string &name) override { f.SourceRichEd->setFontName(name); }

    std::int32_t tabPos() const override { return f.keys().TabPos(); }
    void setTabPos(std::int32_t tabPos) override { f.keys().setTabPos(tabPos); }
    std::int32_t progType() const override { return f.ProgTypeComboBox->currentIndex(); }
    void setProgType(std::int32_t index) override { f.ProgTypeComboBox->setCurrentIndex(index); }
    platform::FilePath binDir() const override { return f.environment().BinDir(); }
    void setBinDir(const platform::FilePath &binDir) override { f.environment().setBinDir(binDir); }
    bool warmCompile() const override { return f.ToolMenuWarm->isChecked(); }
    void setWarmCompile(bool on) override { f.ToolMenuWarm->setChecked(on); }
    std::int32_t sampleTimeLimit() const override { return f.java().SampleTimeLimit(); }
    void setSampleTimeLimit(std::int32_t milliseconds) override
    {
        f.java().setSampleTimeLimit(milliseconds);
    }
    std::int32_t sampleHeapLimit() const override { return f.java().SampleHeapLimit(); }
    void setSampleHeapLimit(std::int32_t megabytes) override
    {
        f.java().setSampleHeapLimit(megabytes);
    }

    std::int32_t compilerLanguage() const override { return std::int32_t(f.java().Language()); }
    void setCompilerLanguage(std::int32_t language) override
    {
        f.languageAction(toolchain::CompilerLanguageFromNumber(language))->setChecked(true);
    }

    std::int32_t fontSizeBox() const override { return f.FontUpDown->position(); }
    void setFontSizeBox(std::int32_t position) override { f.FontUpDown->setPosition(position); }
    void setNavyChecked(bool checked) override { f.ViewMenuColor->setChecked(checked); }
    void SetEnvHint() override { f.environment().SetEnvHint(); }

    bool viewOption(ViewOption option) const override { return item(option)->isChecked(); }
    void setViewOption(ViewOption option, bool on) override
    {
        item(option)->setChecked(on);
        f.view().ShowCheckedItems();
    }

    // Left and top are those of the frame, width and height those of the window. Bounds stored
    // while a second monitor was plugged in may lie on no screen now: the window then goes where
    // the user can reach it, and closing stores where it went.
    void placeWindow()
    {
        if (m_placed)
            return;
        m_placed = true;
        const QSize frame = f.frameGeometry().size() - f.size();
        const QRect requested(m_bounds.topLeft(), m_bounds.size() + frame);
        const QRect placed = platform::reachablePlacement(requested, platform::workAreas());
        f.resize(placed.size() - frame);
        platform::moveFrame(f, placed.topLeft());
        // Not framed yet: the frame's size counts once the window manager has put it around.
        if (frame.isNull())
            platform::placeAgainWhenFramed(f, placed, placed != requested);
    }

private:
    QAction *item(ViewOption option) const
    {
        switch (option) {
        case ViewOption::LineNumbers:
            return f.ViewMenuLineNumbers;
        case ViewOption::SyntaxColor:
            return f.ViewMenuSyntaxColor;
        case ViewOption::MatchBrackets:
            return f.ViewMenuBrackets;
        case ViewOption::CaretLine:
            return f.ViewMenuCaretLine;
        case ViewOption::ErrorMarks:
            break;
        case ViewOption::Interactions:
            return f.ViewMenuInteractions;
        case ViewOption::CheckTyping:
            return f.ViewMenuCheckTyping;
        }
        return f.ViewMenuErrorMarks;
    }

    // The window system's word that the window changed its state (the window manager restored
    // it), which comes after the program's own request.
    class RestoreReport : public QObject
    {
    public:
        explicit RestoreReport(QWidget &window)
            : m_window(window.windowHandle())
        {
            if (m_window)
                m_window->installEventFilter(this);
        }

        bool reported = false;

    protected:
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::WindowStateChange && event->spontaneous())
                reported = true;
            return false;
        }

    private:
        QPointer<QWindow> m_window;
    };

    // Longer than any window manager takes, short enough not to hold up closing much when the
    // window does not move (its normal bounds are those it had maximized).
    static constexpr int kRestoreWait = 1000; // ms
    // How long the bounds stay as they are once the window manager's steps are done.
    static constexpr int kSettleTime = 50; // ms

    // Handles the events that come within `ms` milliseconds.
    static void waitForEvents(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    TMainForm &f;
    QRect m_bounds;
    bool m_placed = false;
    std::unique_ptr<RestoreReport> m_restore;
    QRect m_enlarged;
};

void TMainForm::LoadSettings()
{
    MainWindowSettings target(*this);
    platform::TRegistry registry(platform::Hive::CurrentUser);
    shell::LoadSettings(target, registry);
    target.placeWindow();
}

void TMainForm::SaveSettings()
{
    MainWindowSettings target(*this);
    platform::TRegistry registry(platform::Hive::CurrentUser);
    shell::SaveSettings(target, registry);
}

} // namespace shell
