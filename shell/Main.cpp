#include "Main.h"

#include "documents/SubFileHistory.h"
#include "editor/FindDialog.h"
#include "editor/KeyRules.h"
#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Folders.h"
#include "platform/Fonts.h"
#include "platform/ModalWindows.h"
#include "platform/Paths.h"
#include "shell/CommandLine.h"
#include "shell/PathHelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPrinter>
#include <QStatusBar>
#include <QTabBar>
#include <QTextDocument>
#include <QToolTip>
#include <QWheelEvent>

using platform::guarded;

TMainForm *MainForm = nullptr;

TMainForm::TMainForm(std::vector<std::string> arguments, QWidget *parent)
    : QMainWindow(parent)
    , m_arguments(std::move(arguments))
{
    setupUi(this);
    MainForm = this;
    platform::keepKeyboardWithModalWindows();
    setWindowTitle(platform::toQt("Quorva － Java 2 SDK"_sj));

    BatchPath = ExpandLongPath(GetTempFolder()) + "~$$.sh";
    PifPath = BatchPath.withExtension(".pif");
    RetFile = "~ret.tmp";

    // The pane's hint is placed by the tool-tip event of the pane (see eventFilter).
    CompileListBox->viewport()->installEventFilter(this);
    CompileListBox->installEventFilter(this);
    TabControl1->installEventFilter(this);

    HintItem = -1;
    UnitCounter = 0;
    TabPos = 5;
    BinDir = {};

    // Page 0 lives in the document the editor starts with; the other slots get theirs on demand.
    PageDocument[0] = platform::SourceRichEd::newDocument(this);
    SourceRichEd->showDocument(PageDocument[0]);
    TabControl1->addTab(QString());

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    for (QAction *item :
         {UndoItem, N8, CutItem, CopyItem, PasteItem, DelItem, N9, SelAllItem, N10, CloseItem})
        PopupMenu1->addAction(item);
    // Shown in the menu for the user; the editor dispatches them itself (DispatchEditorShortcut).
    for (QAction *item : PopupMenu1->actions())
        item->setShortcutContext(Qt::WidgetShortcut);
    SourceRichEd->setContextMenuPolicy(Qt::CustomContextMenu);

    // The label sizes itself to its caption; the selector keeps its place unless the text needs it.
    Label1->adjustSize();
    if (Label1->geometry().right() + 4 > ProgTypeComboBox->x())
        ProgTypeComboBox->move(Label1->geometry().right() + 4, ProgTypeComboBox->y());

    // The pane: white "MS UI Gothic" on black, 12-pixel items. An explicit minimum height lets
    // the splitter make it 52 pixels high; without one it keeps the list's larger size hint.
    CompileListBox->setFont(platform::fonts::makeFont(platform::fonts::kUIGothic, -12));
    CompileListBox->setMinimumHeight(12);
    CompileListBox->setUniformItemSizes(true);

    FontUpDown->setRange(8, 30);
    FontUpDown->setBuddy(FontEdit);
    FontUpDown->setPosition(9);

    FindDialog1 = new TFindDialog(TFindDialog::Kind::Find, this);
    FindDialog1->setObjectName("FindDialog1");
    ReplaceDialog1 = new TFindDialog(TFindDialog::Kind::Replace, this);
    ReplaceDialog1->setObjectName("ReplaceDialog1");

    ToolMenu->setToolTipsVisible(true);
    CreateStatusPanels();
    ConnectHandlers();

    SourceRichEd->clearText();

    // The form's position: uic applies only the size of a top-level form. The stored settings
    // may move the window later.
    move(221, 138);

    // FormCreate
    resize(700, 500);
}

TMainForm::~TMainForm()
{
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::CreateStatusPanels()
{
    // The widths are those of the form's font; a panel whose text needs more, in the font that
    // stands in for it, grows to its text (a fixed size policy keeps it at its size hint, which
    // follows text and font). The last panel stretches to the window's edge.
    const int widths[] = {65, 75, 65, 50};
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(StatusBar);
        panel->setObjectName(QString("StatusPanel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setTextFormat(Qt::PlainText);
        panel->setMinimumWidth(widths[i]);
        if (i < 3)
            panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        StatusBar->addWidget(panel, i == 3 ? 1 : 0);
        m_panels[i] = panel;
    }
    setPanelText(0, "       1:   1");
    setPanelText(2, "挿入"_sj);
}

void TMainForm::ConnectHandlers()
{
    auto on = [this](QAction *action, void (TMainForm::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] {
            guarded([&] { (this->*handler)(); });
        });
    };
    auto onButton = [this](QToolButton *button, void (TMainForm::*handler)()) {
        connect(button, &QToolButton::clicked, this, [this, handler] {
            guarded([&] { (this->*handler)(); });
        });
    };
    auto onEdit = [this](QObject *sender) {
        if (auto *action = qobject_cast<QAction *>(sender))
            connect(action, &QAction::triggered, this, [this, sender] {
                guarded([&] { CommonEditClick(sender); });
            });
        else if (auto *button = qobject_cast<QToolButton *>(sender))
            connect(button, &QToolButton::clicked, this, [this, sender] {
                guarded([&] { CommonEditClick(sender); });
            });
    };
    auto onShow = [this](QMenu *menu, void (TMainForm::*handler)()) {
        connect(menu, &QMenu::aboutToShow, this, [this, handler] {
            guarded([&] { (this->*handler)(); });
        });
    };

    // File
    on(FileMenuNew, &TMainForm::FileMenuNewClick);
    on(FileMenuOpen, &TMainForm::FileMenuOpenClick);
    on(FileMenuSave, &TMainForm::FileMenuSaveClick);
    on(FileMenuSaveAs, &TMainForm::FileMenuSaveAsClick);
    on(FileMenuSaveAll, &TMainForm::FileMenuSaveAllClick);
    on(FileMenuClose, &TMainForm::FileMenuCloseClick);
    on(FileMenuCloseAll, &TMainForm::FileMenuCloseAllClick);
    on(FileMenuPrintSetup, &TMainForm::FileMenuPrintSetupClick);
    on(FileMenuPrint, &TMainForm::FileMenuPrintClick);
    on(FileMenuExit, &TMainForm::FileMenuExitClick);
    on(CloseItem, &TMainForm::FileMenuCloseClick);
    onButton(NewButton, &TMainForm::FileMenuNewClick);
    onButton(OpenButton, &TMainForm::FileMenuOpenClick);
    onButton(SaveButton, &TMainForm::FileMenuSaveClick);
    onButton(PrintButton, &TMainForm::FileMenuPrintClick);

    // Edit
    for (QObject *sender : std::initializer_list<QObject *>{EditMenuUndo,
                                                            EditMenuCut,
                                                            EditMenuCopy,
                                                            EditMenuPaste,
                                                            EditMenuDel,
                                                            EditMenuSelAll,
                                                            UndoItem,
                                                            CutItem,
                                                            CopyItem,
                                                            PasteItem,
                                                            DelItem,
                                                            SelAllItem,
                                                            CutButton,
                                                            CopyButton,
                                                            PasteButton,
                                                            UndoButton})
        onEdit(sender);
    onShow(EditMenu, &TMainForm::EditMenuClick);
    onShow(SearchMenu, &TMainForm::SearchMenuClick);
    onShow(PopupMenu1, &TMainForm::PopupMenu1Popup);
    connect(SourceRichEd, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        PopupMenu1->exec(SourceRichEd->viewport()->mapToGlobal(pos));
    });

    // Search
    on(SearchMenuFind, &TMainForm::SearchMenuFindClick);
    on(SearchMenuReplace, &TMainForm::SearchMenuReplaceClick);
    connect(FindDialog1, &TFindDialog::findRequested, this, [this] {
        guarded([&] { FindDialog1Find(FindDialog1); });
    });
    connect(ReplaceDialog1, &TFindDialog::findRequested, this, [this] {
        guarded([&] { FindDialog1Find(ReplaceDialog1); });
    });
    connect(ReplaceDialog1, &TFindDialog::replaceRequested, this, [this] {
        guarded([&] { ReplaceDialog1Replace(ReplaceDialog1); });
    });

    // View
    on(ViewMenuFont, &TMainForm::ViewMenuFontClick);
    on(ViewMenuColor, &TMainForm::ViewMenuColorClick);
    on(ViewMenuClearHis, &TMainForm::ViewMenuClearHisClick);
    on(ViewMenuTab, &TMainForm::ViewMenuTabClick);
    connect(FontUpDown, &platform::TUpDown::clicked, this, [this] {
        guarded([&] { FontUpDownClick(); });
    });

    // Tool
    onShow(ToolMenu, &TMainForm::ToolMenuClick);
    on(ToolMenuCompile, &TMainForm::ToolMenuCompileClick);
    on(ToolMenuDo, &TMainForm::ToolMenuDoClick);
    on(ToolMenuEnv, &TMainForm::ToolMenuEnvClick);
    on(ToolMenuSetLink, &TMainForm::ToolMenuSetLinkClick);
    on(ToolMenuDelLink, &TMainForm::ToolMenuDelLinkClick);
    onButton(RunButton, &TMainForm::ToolMenuDoClick);

    // Help
    on(HelpMenuHelp, &TMainForm::HelpMenuHelpClick);
    on(HelpMenuAbout, &TMainForm::HelpMenuAboutClick);

    // Tabs: a user's click stores the page first (eventFilter), then the change restores.
    connect(TabControl1, &QTabBar::currentChanged, this, [this] {
        guarded([&] { TabControl1Change(); });
    });

    // Editor
    SourceRichEd->onKeyDown = [this](int &key) { guarded([&] { SourceRichEdKeyDown(key); }); };
    SourceRichEd->onKeyPress = [this](char &key) { guarded([&] { SourceRichEdKeyPress(key); }); };
    SourceRichEd->onShortcut = [this](const QKeyCombination &key) {
        bool taken = false;
        guarded([&] { taken = DispatchEditorShortcut(key); });
        return taken;
    };
    connect(SourceRichEd, &platform::SourceRichEd::changed, this, [this] {
        guarded([&] { SourceRichEdChange(); });
    });
    connect(SourceRichEd, &platform::SourceRichEd::selectionChange, this, [this] {
        guarded([&] { SourceRichEdSelectionChange(); });
    });

    // Message pane
    connect(CompileListBox, &QListWidget::itemDoubleClicked, this, [this] {
        guarded([&] { CompileListBoxDblClick(); });
    });
}

platform::FilePath TMainForm::fileLabel() const
{
    return platform::FilePath::fromQt(FileLabel->text());
}

void TMainForm::setFileLabel(const platform::FilePath &path)
{
    FileLabel->setText(path.toQt());
}

std::string TMainForm::panelText(int panel) const
{
    return platform::fromQt(m_panels.at(panel)->text());
}

void TMainForm::setPanelText(int panel, const std::string &text)
{
    m_panels.at(panel)->setText(platform::toQt(text));
}

int TMainForm::ProgramType() const
{
    return ProgTypeComboBox->currentIndex();
}

QPrinter &TMainForm::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void TMainForm::ProcessMessages()
{
    QCoreApplication::processEvents();
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    guarded([&] { FormShow(); });
}

void TMainForm::FormShow()
{
    const platform::FilePath home = ExpandLongPath(platform::folders::quorvaHome());
    WorkDir = home / "work/";
    if (!platform::paths::directoryExists(WorkDir))
        platform::paths::forceDirectories(WorkDir);

    UntitledPath = WorkDir / "untitled.java";
    HtmlFile = {};
    TabControl1->setTabText(0, "untitled.java");
    ProcessMessages();

    FileLabel->move(FileLabel->x(), -5000);
    ShowFileCaption(UntitledPath);
    setFileLabel(UntitledPath);

    SourceRichEd->setSelLength(0);
    setPanelText(0, CaretPosText(*SourceRichEd));
    InsertMode = true;
    ProgTypeComboBox->setCurrentIndex(0);

    LoadSettings();
    FindJdkAtStart();

    SourceRichEd->setModified(false);
    UpdateEditCommands();
    setPanelText(1, "");
    SourceRichEd->setFocus();
    CompileListBox->hide();

    History = std::make_unique<TSubFileHistory>(9,
                                                home / "History",
                                                FileMenuReopen,
                                                [this](const platform::FilePath &path) {
                                                    guarded([&] { OpenFileIntoPage(path); });
                                                });

    TrackChanges = true;

    if (!m_arguments.empty())
        OpenCommandLineFile(m_arguments);
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    bool canClose = false;
    guarded([&] { canClose = FormCloseQuery(); });
    if (canClose)
        event->accept();
    else
        event->ignore();
}

bool TMainForm::FormCloseQuery()
{
    // A Cancel unwinds through here as platform::Abort: the window stays open, nothing is written.
    SaveOrCloseAll(true);
    SaveSettings();
    History.reset();
    return true;
}

void TMainForm::FileMenuExitClick()
{
    close();
}

bool TMainForm::focusNextPrevChild(bool)
{
    // Tab, the arrows, Enter and Esc always reach the focused control.
    return false;
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TabControl1) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const int index = TabControl1->tabAt(mouse->position().toPoint());
            if (index >= 0 && index != TabControl1->currentIndex())
                guarded([&] { TabControl1Changing(); });
        } else if (event->type() == QEvent::Wheel) {
            return true; // a wheel over the tabs would switch pages without storing the page
        }
    } else if (watched == CompileListBox->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            guarded([&] { CompileListBoxMouseMove(mouse->position().toPoint()); });
        } else if (event->type() == QEvent::ToolTip) {
            // The pane's hint goes to the window's left edge + 5, 27 pixels higher.
            const auto *help = static_cast<QHelpEvent *>(event);
            // Only an item too long for the pane, the one last given the hint, shows it.
            const QListWidgetItem *item = CompileListBox->itemAt(help->pos());
            const QString hint = CompileListBox->toolTip();
            if (hint.isEmpty() || !item || CompileListBox->row(item) != HintItem) {
                QToolTip::hideText();
            } else {
                // QToolTip puts its text 2 pixels right of and 16 below the point it is given.
                const QPoint at(frameGeometry().left() + 5 - 2, help->globalPos().y() - 27);
                QToolTip::showText(at, hint, CompileListBox);
            }
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
