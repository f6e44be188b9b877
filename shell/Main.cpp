#include "shell/Main.h"

#include "documents/FileCommands.h"
#include "documents/Journal.h"
#include "documents/Pages.h"
#include "editor/Appearance.h"
#include "editor/EditCommands.h"
#include "editor/FindDialog.h"
#include "editor/KeyRules.h"
#include "editor/Keys.h"
#include "editor/PrintCommands.h"
#include "editor/SearchCommands.h"
#include "editor/ViewOptions.h"
#include "info/InfoCommands.h"
#include "integration/EnvironmentCommands.h"
#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/Folders.h"
#include "platform/Fonts.h"
#include "platform/ModalWindows.h"
#include "shell/CommandLine.h"
#include "shell/DebugControls.h"
#include "shell/InteractionsArea.h"
#include "shell/PathHelpers.h"
#include "shell/StatusPanel.h"
#include "shell/ToolchainPages.h"
#include "toolchain/InteractionsPane.h"
#include "toolchain/JavaCommands.h"
#include "toolchain/JdkRelease.h"
#include "toolchain/TypingCheck.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>

#include <utility>

namespace shell {

using platform::guarded;

TMainForm::TMainForm(std::vector<std::string> arguments, QWidget *parent)
    : QMainWindow(parent)
    , m_arguments(std::move(arguments))
{
    setupUi(this);
    platform::keepKeyboardWithModalWindows();
    setWindowTitle(platform::toQt("Quorva － Java 2 SDK"_sj));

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

    // The pane: white on black, 12-pixel items, in the editor's fixed-pitch Gothic so that the
    // caret javac puts under a line of the source stands under the character it means. An
    // explicit minimum height lets the splitter make it 52 pixels high; without one it keeps the
    // list's larger size hint.
    CompileListBox->setFont(platform::fonts::makeFont(platform::fonts::kGothic, -12));
    CompileListBox->setMinimumHeight(12);
    CompileListBox->setUniformItemSizes(true);
    ExplainLabel->setFont(platform::fonts::makeFont(platform::fonts::kUIGothic, -12));

    FontUpDown->setRange(8, 30);
    FontUpDown->setBuddy(FontEdit);
    FontUpDown->setPosition(9);

    ToolMenu->setToolTipsVisible(true);
    CreateStatusPanels();
    NameControls();

    editor::EditControls controls;
    controls.undo = {EditMenuUndo, UndoItem, UndoButton};
    controls.selection = {EditMenuCut,
                          EditMenuCopy,
                          EditMenuDel,
                          CutItem,
                          CopyItem,
                          DelItem,
                          CutButton,
                          CopyButton};
    controls.paste = {EditMenuPaste, PasteItem, PasteButton};
    controls.text = {EditMenuSelAll, SelAllItem, SearchMenuFind, SearchMenuReplace};
    m_edits = std::make_unique<editor::EditCommands>(*SourceRichEd,
                                                     std::move(controls),
                                                     *MainMenu,
                                                     *PopupMenu1);
    // The window lends itself to each subsystem through that subsystem's own interface.
    editor::EditorHost &editorHost = *this;
    documents::DocumentsHost &documentsHost = *this;
    integration::IntegrationHost &integrationHost = *this;
    toolchain::ToolchainHost &toolchainHost = *this;
    m_keys = std::make_unique<editor::Keys>(*SourceRichEd, *m_edits, editorHost);
    m_search = std::make_unique<editor::SearchCommands>(*SourceRichEd, *this);
    m_appearance = std::make_unique<editor::Appearance>(*SourceRichEd,
                                                        *FontUpDown,
                                                        *ViewMenuColor,
                                                        *m_keys,
                                                        editorHost);
    m_printing = std::make_unique<editor::PrintCommands>(*SourceRichEd, editorHost);
    m_view = std::make_unique<editor::ViewOptions>(*SourceRichEd,
                                                   editor::ViewItems{ViewMenuLineNumbers,
                                                                     ViewMenuSyntaxColor,
                                                                     ViewMenuBrackets,
                                                                     ViewMenuCaretLine,
                                                                     ViewMenuErrorMarks});
    m_pages = std::make_unique<documents::Pages>(*SourceRichEd,
                                                 *TabControl1,
                                                 m_keys->TrackChanges(),
                                                 documentsHost);
    m_files = std::make_unique<documents::FileCommands>(*m_pages, *FileMenuReopen);
    m_journal = std::make_unique<documents::Journal>(*m_pages);
    m_environment = std::make_unique<integration::EnvironmentCommands>(*ToolMenuEnv,
                                                                       *ToolMenuSetLink,
                                                                       *ToolMenuDelLink,
                                                                       integrationHost);
    m_toolchainPages = std::make_unique<ToolchainPages>(*m_pages, *m_files, *SourceRichEd);
    m_java = std::make_unique<toolchain::JavaCommands>(*m_toolchainPages,
                                                       *CompileListBox,
                                                       *ExplainLabel,
                                                       *Splitter1,
                                                       toolchainHost,
                                                       ExpandLongPath(GetTempFolder()) + "~$$.sh");
    // The interactions pane, right of the message pane.
    m_interactionsPane = new toolchain::InteractionsPane(toolchainHost);
    m_interactionsArea = new InteractionsArea(*Splitter1, *CompileListBox, *m_interactionsPane);
    m_java->setInteractions(m_interactionsPane);

    m_typingCheck = std::make_unique<toolchain::TypingCheck>(
        *m_toolchainPages,
        [java = m_java.get()](const std::vector<std::string> &arguments,
                              const platform::FilePath &file,
                              const std::string &text,
                              toolchain::CompileServer::CheckDone done) {
            return java->CheckSource(arguments, file, text, std::move(done));
        });
    CreateCheckPanel();

    ConnectHandlers();
    ConnectTypingCheck();

    // The debugger's commands, button and panes.
    m_debugControls = new DebugControls(*this,
                                        *ToolMenu,
                                        *SpeedBar,
                                        *SamplesButton,
                                        *Splitter1,
                                        *TabArea,
                                        *SourceRichEd,
                                        *m_pages,
                                        *m_java);

    SourceRichEd->clearText();

    // The form's position: uic applies only the size of a top-level form. The stored settings
    // may move the window later.
    move(221, 138);

    // FormCreate
    resize(700, 500);
}

TMainForm::~TMainForm()
{
    // The pages let their documents go after the check has gone: the editor's change then must
    // not reach it.
    QObject::disconnect(m_checkOnChange);
}

void TMainForm::CreateStatusPanels()
{
    // The widths are those of the form's font; a panel whose text needs more, in the font that
    // stands in for it, grows to its text (a fixed size policy keeps it at its size hint, which
    // follows text and font). The last panel stretches to the window's edge.
    const int widths[] = {65, 75, 65, 50};
    for (int i = 0; i < 4; ++i) {
        auto *panel = new StatusPanel(StatusBar);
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

void TMainForm::CreateCheckPanel()
{
    m_checkPanel = new QLabel(StatusBar);
    m_checkPanel->setObjectName("CheckPanel");
    m_checkPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_checkPanel->setTextFormat(Qt::PlainText);
    StatusBar->addPermanentWidget(m_checkPanel);
    m_checkPanel->hide();
}

void TMainForm::ConnectTypingCheck()
{
    toolchain::TypingCheck &check = *m_typingCheck;
    // A change of the text, or another page shown (which the editor reports as a change).
    m_checkOnChange = connect(SourceRichEd, &platform::SourceRichEd::changed, this, [this, &check] {
        check.PageChanged();
        ShowCheckCount();
    });
    m_toolchainPages->onCheckMarks = [this] { ShowCheckCount(); };
    connect(ViewMenuCheckTyping, &QAction::toggled, this, [this, &check](bool on) {
        check.SetEnabled(on);
        ShowCheckCount();
    });
    // Without the warm compiler there are no checks: what the last ones marked goes with them.
    connect(ToolMenuWarm, &QAction::toggled, this, [this, &check](bool on) {
        if (on)
            check.PageChanged();
        else
            m_toolchainPages->clearCheckMarks();
    });
}

void TMainForm::ShowCheckCount()
{
    const int errors = m_typingCheck->Enabled()
                           ? platform::SourceRichEd::checkErrors(SourceRichEd->document())
                           : 0;
    if (errors > 0)
        m_checkPanel->setText(platform::toQt("エラー "_sj) + QString::number(errors)
                              + platform::toQt(" 件"_sj));
    m_checkPanel->setVisible(errors > 0);
}

void TMainForm::NameControls()
{
    // A screen reader reads a control by its accessible name: the tool buttons show only icons,
    // so each is named by its hint.
    for (QToolButton *button : SpeedBar->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
        button->setAccessibleName(button->toolTip());
    FontEdit->setAccessibleName(FontEdit->toolTip());
    FontUpDown->setAccessibleName(FontEdit->toolTip());
    Label1->setBuddy(ProgTypeComboBox);
    ProgTypeComboBox->setAccessibleName(platform::toQt("プログラムタイプ"_sj));
    SourceRichEd->setAccessibleName(platform::toQt("エディタ"_sj));
    CompileListBox->setAccessibleName(platform::toQt("メッセージ"_sj));
    ExplainLabel->setAccessibleName(platform::toQt("メッセージの説明"_sj));
    TabControl1->setAccessibleName(platform::toQt("ページ"_sj));
}

namespace {

// Runs a handler as one event: a cancel unwinds silently, an error is shown.
template<typename Room>
auto handler(Room &room, void (Room::*method)())
{
    return [&room, method] { guarded([&] { (room.*method)(); }); };
}

} // namespace

void TMainForm::ConnectHandlers()
{
    const auto on = [this](QAction *item, auto &&run) {
        connect(item, &QAction::triggered, this, run);
    };
    const auto onButton = [this](QAbstractButton *button, auto &&run) {
        connect(button, &QAbstractButton::clicked, this, run);
    };
    const auto onOpen = [this](QMenu *menu, auto &&run) {
        connect(menu, &QMenu::aboutToShow, this, run);
    };
    documents::FileCommands &files = *m_files;
    documents::Pages &pages = *m_pages;
    editor::EditCommands &edits = *m_edits;
    editor::Keys &keys = *m_keys;
    editor::SearchCommands &search = *m_search;
    editor::Appearance &appearance = *m_appearance;
    editor::PrintCommands &printing = *m_printing;
    editor::ViewOptions &view = *m_view;
    toolchain::JavaCommands &java = *m_java;
    integration::EnvironmentCommands &environment = *m_environment;

    // File
    // New on an empty main page puts the type's template in it: the applet's needs a JDK that
    // still has java.applet. Beside a main page with text, New adds an empty page.
    const auto newPage = [this, newClick = handler(files, &documents::FileCommands::FileMenuNewClick)] {
        m_pages->StorePage();
        if (m_pages->PageHasText(0)
            || !toolchain::ReportAppletApiMissing(dialogOwner(), programType(), binDir()))
            newClick();
    };
    on(FileMenuNew, newPage);
    on(FileMenuOpen, handler(files, &documents::FileCommands::FileMenuOpenClick));
    on(FileMenuSave, handler(files, &documents::FileCommands::FileMenuSaveClick));
    on(FileMenuSaveAs, handler(files, &documents::FileCommands::FileMenuSaveAsClick));
    on(FileMenuSaveAll, handler(files, &documents::FileCommands::FileMenuSaveAllClick));
    on(FileMenuClose, handler(files, &documents::FileCommands::FileMenuCloseClick));
    on(FileMenuCloseAll, handler(files, &documents::FileCommands::FileMenuCloseAllClick));
    on(FileMenuPrintSetup, handler(printing, &editor::PrintCommands::FileMenuPrintSetupClick));
    on(FileMenuPrint, handler(printing, &editor::PrintCommands::FileMenuPrintClick));
    on(FileMenuExit, handler(files, &documents::FileCommands::FileMenuExitClick));
    on(CloseItem, handler(files, &documents::FileCommands::FileMenuCloseClick));
    onButton(NewButton, newPage);
    onButton(OpenButton, handler(files, &documents::FileCommands::FileMenuOpenClick));
    onButton(SaveButton, handler(files, &documents::FileCommands::FileMenuSaveClick));
    onButton(PrintButton, handler(printing, &editor::PrintCommands::FileMenuPrintClick));

    // Edit: the sixteen items and buttons, each with the command it runs.
    using editor::EditCommand;
    const std::pair<QAction *, EditCommand> editItems[] = {{EditMenuUndo, EditCommand::Undo},
                                                           {EditMenuCut, EditCommand::Cut},
                                                           {EditMenuCopy, EditCommand::Copy},
                                                           {EditMenuPaste, EditCommand::Paste},
                                                           {EditMenuDel, EditCommand::Delete},
                                                           {EditMenuSelAll, EditCommand::SelectAll},
                                                           {UndoItem, EditCommand::Undo},
                                                           {CutItem, EditCommand::Cut},
                                                           {CopyItem, EditCommand::Copy},
                                                           {PasteItem, EditCommand::Paste},
                                                           {DelItem, EditCommand::Delete},
                                                           {SelAllItem, EditCommand::SelectAll}};
    for (const auto &[item, command] : editItems)
        on(item, [&edits, command = command] { guarded([&] { edits.CommonEditClick(command); }); });
    const std::pair<QToolButton *, EditCommand> editButtons[] = {{CutButton, EditCommand::Cut},
                                                                 {CopyButton, EditCommand::Copy},
                                                                 {PasteButton, EditCommand::Paste},
                                                                 {UndoButton, EditCommand::Undo}};
    for (const auto &[button, command] : editButtons)
        onButton(button,
                 [&edits, command = command] { guarded([&] { edits.CommonEditClick(command); }); });
    onOpen(EditMenu, handler(edits, &editor::EditCommands::EditMenuClick));
    onOpen(SearchMenu, handler(edits, &editor::EditCommands::SearchMenuClick));
    onOpen(PopupMenu1, handler(edits, &editor::EditCommands::PopupMenu1Popup));
    connect(SourceRichEd, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        PopupMenu1->exec(SourceRichEd->viewport()->mapToGlobal(pos));
    });

    // Search
    on(SearchMenuFind, handler(search, &editor::SearchCommands::SearchMenuFindClick));
    on(SearchMenuReplace, handler(search, &editor::SearchCommands::SearchMenuReplaceClick));
    editor::TFindDialog *find = search.FindDialog1();
    editor::TFindDialog *replace = search.ReplaceDialog1();
    connect(find, &editor::TFindDialog::findRequested, this, [&search, find] {
        guarded([&] { search.FindDialog1Find(find); });
    });
    connect(replace, &editor::TFindDialog::findRequested, this, [&search, replace] {
        guarded([&] { search.FindDialog1Find(replace); });
    });
    connect(replace, &editor::TFindDialog::replaceRequested, this, [&search, replace] {
        guarded([&] { search.ReplaceDialog1Replace(replace); });
    });

    // View
    on(ViewMenuFont, handler(appearance, &editor::Appearance::ViewMenuFontClick));
    on(ViewMenuColor, handler(appearance, &editor::Appearance::ViewMenuColorClick));
    on(ViewMenuClearHis, handler(files, &documents::FileCommands::ViewMenuClearHisClick));
    on(ViewMenuTab, handler(appearance, &editor::Appearance::ViewMenuTabClick));
    connect(FontUpDown,
            &platform::TUpDown::clicked,
            this,
            handler(appearance, &editor::Appearance::FontUpDownClick));
    on(ViewMenuLineNumbers, handler(view, &editor::ViewOptions::ViewMenuLineNumbersClick));
    on(ViewMenuSyntaxColor, handler(view, &editor::ViewOptions::ViewMenuSyntaxColorClick));
    on(ViewMenuBrackets, handler(view, &editor::ViewOptions::ViewMenuBracketsClick));
    on(ViewMenuCaretLine, handler(view, &editor::ViewOptions::ViewMenuCaretLineClick));
    on(ViewMenuErrorMarks, handler(view, &editor::ViewOptions::ViewMenuErrorMarksClick));
    // Pages from the keyboard: Ctrl+Tab and Ctrl+Page Down, Ctrl+Shift+Tab and Ctrl+Page Up.
    ViewMenuNextPage->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)});
    ViewMenuPrevPage->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                                    QKeySequence(Qt::CTRL | Qt::Key_PageUp)});
    on(ViewMenuNextPage, handler(pages, &documents::Pages::ViewMenuNextPageClick));
    on(ViewMenuPrevPage, handler(pages, &documents::Pages::ViewMenuPrevPageClick));
    on(ViewMenuPane, [this] { guarded([&] { SwitchPaneFocus(); }); });

    // Tool. The program type's menu items and the tool bar's selector are one choice.
    auto *progTypes = new QActionGroup(this);
    progTypes->addAction(ToolMenuApplet);
    progTypes->addAction(ToolMenuApplication);
    on(ToolMenuApplet, [this] { ProgTypeComboBox->setCurrentIndex(0); });
    on(ToolMenuApplication, [this] { ProgTypeComboBox->setCurrentIndex(1); });
    connect(ProgTypeComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        (index == 1 ? ToolMenuApplication : ToolMenuApplet)->setChecked(true);
    });
    onOpen(ToolMenu, handler(environment, &integration::EnvironmentCommands::ToolMenuClick));
    on(ToolMenuCompile, handler(java, &toolchain::JavaCommands::ToolMenuCompileClick));
    on(ToolMenuDo, handler(java, &toolchain::JavaCommands::ToolMenuDoClick));
    on(ToolMenuStop, handler(java, &toolchain::JavaCommands::ToolMenuStopClick));
    on(ToolMenuSamples, handler(java, &toolchain::JavaCommands::ToolMenuSamplesClick));
    on(ToolMenuSampleTime, handler(java, &toolchain::JavaCommands::ToolMenuSampleTimeClick));
    on(ToolMenuSampleHeap, handler(java, &toolchain::JavaCommands::ToolMenuSampleHeapClick));
    connect(ToolMenuWarm, &QAction::toggled, this, [&java](bool on) { java.SetWarmCompile(on); });
    auto *languages = new QActionGroup(this); // one of them is checked
    for (const auto language : {toolchain::CompilerLanguage::System,
                                toolchain::CompilerLanguage::Japanese,
                                toolchain::CompilerLanguage::English}) {
        QAction *item = languageAction(language);
        languages->addAction(item);
        connect(item, &QAction::toggled, this, [&java, language](bool on) {
            if (on)
                java.SetLanguage(language);
        });
    }
    on(ToolMenuEnv, [&environment, &java] {
        guarded([&] {
            environment.ToolMenuEnvClick();
            java.WarmUp(); // for the JDK folder just chosen
        });
    });
    on(ToolMenuSetLink,
       handler(environment, &integration::EnvironmentCommands::ToolMenuSetLinkClick));
    on(ToolMenuDelLink,
       handler(environment, &integration::EnvironmentCommands::ToolMenuDelLinkClick));
    onButton(RunButton, handler(java, &toolchain::JavaCommands::ToolMenuDoClick));
    onButton(StopButton, handler(java, &toolchain::JavaCommands::ToolMenuStopClick));
    onButton(SamplesButton, handler(java, &toolchain::JavaCommands::ToolMenuSamplesClick));

    // Help
    on(HelpMenuHelp, [this] { guarded([&] { info::HelpMenuHelpClick(this); }); });
    on(HelpMenuAbout, [this] { guarded([&] { info::HelpMenuAboutClick(this); }); });

    // Tabs: a user's click stores the page before the selection moves, then the change restores.
    connect(TabControl1,
            &platform::TabControl::changing,
            this,
            handler(pages, &documents::Pages::TabControl1Changing));
    connect(TabControl1,
            &QTabBar::currentChanged,
            this,
            handler(pages, &documents::Pages::TabControl1Change));

    // Editor
    SourceRichEd->onKeyDown = [&keys](int &key) { guarded([&] { keys.SourceRichEdKeyDown(key); }); };
    SourceRichEd->onKeyPress = [&keys](char &key) {
        guarded([&] { keys.SourceRichEdKeyPress(key); });
    };
    SourceRichEd->onShortcut = [&edits](const QKeyCombination &key) {
        bool taken = false;
        guarded([&] { taken = edits.DispatchEditorShortcut(key); });
        return taken;
    };
    connect(SourceRichEd,
            &platform::SourceRichEd::changed,
            this,
            handler(keys, &editor::Keys::SourceRichEdChange));
    connect(SourceRichEd,
            &platform::SourceRichEd::selectionChange,
            this,
            handler(keys, &editor::Keys::SourceRichEdSelectionChange));
    connect(SourceRichEd,
            &QPlainTextEdit::modificationChanged,
            this,
            handler(keys, &editor::Keys::SourceRichEdModifiedChange));

    // Message pane: Return on a message does what a double-click does.
    connect(CompileListBox,
            &QListWidget::itemDoubleClicked,
            this,
            handler(java, &toolchain::JavaCommands::CompileListBoxDblClick));
    connect(&java.pane(),
            &toolchain::MessagePane::itemChosen,
            this,
            handler(java, &toolchain::JavaCommands::CompileListBoxDblClick));

    // Interactions: the View item shows the pane (also when the settings check it), F12 moves
    // the focus to it and back.
    connect(ViewMenuInteractions, &QAction::toggled, this, [this](bool shown) {
        guarded([&] { m_interactionsArea->setShown(shown); });
    });
    on(ViewMenuInteractionsFocus, [this] { guarded([&] { SwitchInteractionsFocus(); }); });
}

void TMainForm::SwitchInteractionsFocus()
{
    QWidget &input = m_interactionsPane->input();
    if (input.hasFocus()) {
        SourceRichEd->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    ViewMenuInteractions->setChecked(true);
    input.setFocus(Qt::ShortcutFocusReason);
}

void TMainForm::SwitchPaneFocus()
{
    if (CompileListBox->hasFocus() || CompileListBox->isHidden())
        SourceRichEd->setFocus(Qt::ShortcutFocusReason);
    else
        CompileListBox->setFocus(Qt::ShortcutFocusReason);
}

std::string TMainForm::panelText(int panel) const
{
    return platform::fromQt(m_panels.at(std::size_t(panel))->text());
}

void TMainForm::setPanelText(int panel, const std::string &text)
{
    if (panel == 3)
        setStatus(platform::toQt(text));
    else
        m_panels.at(std::size_t(panel))->showText(platform::toQt(text));
}

QAction *TMainForm::languageAction(toolchain::CompilerLanguage language)
{
    switch (language) {
    case toolchain::CompilerLanguage::Japanese:
        return ToolMenuLanguageJapanese;
    case toolchain::CompilerLanguage::English:
        return ToolMenuLanguageEnglish;
    case toolchain::CompilerLanguage::System:
        break;
    }
    return ToolMenuLanguageSystem;
}

int TMainForm::ProgramType() const
{
    return ProgTypeComboBox->currentIndex();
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
    m_files->startWork(home);

    SourceRichEd->setSelLength(0);
    setPanelText(0, editor::CaretPosText(*SourceRichEd));
    m_keys->setInsertMode(true);
    ProgTypeComboBox->setCurrentIndex(0);

    LoadSettings();
    m_environment->FindJdkAtStart();

    SourceRichEd->setModified(false);
    m_edits->UpdateEditCommands();
    setPanelText(1, "");
    SourceRichEd->setFocus();
    CompileListBox->hide();

    m_files->startHistory(home);
    m_keys->TrackChanges().set(true);

    if (!m_arguments.empty())
        OpenCommandLineFile(m_arguments);

    // Last: the pages a run that ended without closing left unsaved come after what start-up
    // opened (the command-line file keeps the main page, which its step empties first), into a
    // window that has its settings, its recent files and change tracking.
    m_journal->StartJournal(home);

    // The first compile finds the compiler warm. Its JVM starts once the window is up and drawn,
    // so that it takes nothing from the start-up.
    QTimer::singleShot(1000, this, [this] { guarded([&] { m_java->WarmUp(); }); });
}

void TMainForm::OpenCommandLineFile(const std::vector<std::string> &arguments)
{
    m_pages->ResetMainPage();
    m_files->OpenFileIntoPage(commandLineFileName(arguments));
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
    m_files->SaveOrCloseAll(true);
    SaveSettings();
    m_files->endHistory();
    // Last, once nothing can keep the window open: the user has saved or let go every change.
    m_journal->EndJournal();
    return true;
}

bool TMainForm::focusNextPrevChild(bool)
{
    // Tab, the arrows, Enter and Esc always reach the focused control.
    return false;
}

// What the subsystems need from the window.

QWidget *TMainForm::dialogOwner()
{
    return this;
}

void TMainForm::setWindowCaption(const QString &text)
{
    setWindowTitle(platform::cp932::showEscapes(text));
}

void TMainForm::setModifiedMark(bool modified)
{
    setPanelText(1, modified ? "変更あり"_sj : std::string());
}

void TMainForm::showCaretPosition()
{
    setPanelText(0, editor::CaretPosText(*SourceRichEd));
}

void TMainForm::setStatus(const std::string &text)
{
    setPanelText(3, text);
}

void TMainForm::setStatus(const QString &text)
{
    // A status longer than the window is wide can still be read whole in the hint.
    const QString shown = platform::cp932::showEscapes(text);
    m_panels[3]->setText(shown);
    m_panels[3]->setToolTip(shown);
}

void TMainForm::hideMessagePane()
{
    CompileListBox->hide();
}

int TMainForm::programType() const
{
    return ProgramType();
}

void TMainForm::processMessages()
{
    QCoreApplication::processEvents();
}

void TMainForm::setStopEnabled(bool enabled)
{
    StopButton->setEnabled(enabled);
    ToolMenuStop->setEnabled(enabled);
}

void TMainForm::bringToFront()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TMainForm::closeWindow()
{
    close();
}

void TMainForm::setCaretText(const std::string &text)
{
    setPanelText(0, text);
}

void TMainForm::setEditModeText(const std::string &text)
{
    setPanelText(2, text);
}

void TMainForm::compile()
{
    m_java->ToolMenuCompileClick();
}

platform::FilePath TMainForm::currentPagePath() const
{
    return m_pages->currentPath();
}

platform::FilePath TMainForm::binDir() const
{
    return m_environment->BinDir();
}

} // namespace shell
