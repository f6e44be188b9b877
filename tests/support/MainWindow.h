/*
 * Derives from the real main form without changing its behaviour and adds typed pointers to its
 * controls, menu actions and tool buttons, so tests can drive and read them directly. Each pointer
 * is filled once, by name, while the object is built. The base constructor has already created the
 * form's children, and then the member initializers run in declaration order, each calling
 * control(). The pointers are const and never change. The objects they point to belong to the
 * window, which destroys them along with itself. A name the form lacks stops the test program
 * during construction, before any test step runs.
 */
#pragma once

// The main window with every subsystem it lends to tests.
#include "documents/FileCommands.h"
#include "documents/Pages.h"
#include "documents/SubFileHistory.h"
#include "editor/Appearance.h"
#include "editor/EditCommands.h"
#include "editor/FindDialog.h"
#include "editor/Keys.h"
#include "editor/PrintCommands.h"
#include "editor/SearchCommands.h"
#include "integration/EnvironmentCommands.h"
#include "platform/SourceRichEd.h"
#include "platform/TabControl.h"
#include "platform/UpDown.h"
#include "shell/Main.h"
#include "toolchain/JavaCommands.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolButton>
#include <QtGlobal>

namespace testenv {

// The main window, and the controls a test drives or reads, found by the object names the
// window's form gives them: the form itself stays the window's own.
class MainWindow : public shell::TMainForm
{
public:
    using shell::TMainForm::TMainForm;

    // The control named `name`; a name the form does not have ends the test program.
    template<typename T>
    T *control(const char *name) const
    {
        // findChild searches every descendant recursively, so a control nested in layouts or panes
        // is found, and the object name must match exactly.
        T *found = findChild<T *>(QString::fromLatin1(name));
        // qFatal ends the process at once. A renamed or missing control therefore becomes an
        // immediate abort that names the expected class and name, instead of a null pointer met
        // later in a test. Using staticMetaObject requires T to be a QObject type.
        if (!found)
            qFatal("the main window has no %s named %s", T::staticMetaObject.className(), name);
        return found;
    }

    // MainFormFixture reads the editor text, the page count, the current page and the tab captions
    // through these two pointers.
    platform::SourceRichEd *const SourceRichEd = control<platform::SourceRichEd>("SourceRichEd");
    platform::TabControl *const TabControl1 = control<platform::TabControl>("TabControl1");
    QListWidget *const CompileListBox = control<QListWidget>("CompileListBox");
    QLabel *const ExplainLabel = control<QLabel>("ExplainLabel");
    QComboBox *const ProgTypeComboBox = control<QComboBox>("ProgTypeComboBox");
    QLineEdit *const FontEdit = control<QLineEdit>("FontEdit");
    platform::TUpDown *const FontUpDown = control<platform::TUpDown>("FontUpDown");
    QMenuBar *const MainMenu = control<QMenuBar>("MainMenu");
    // The fixture reads panel texts through the form's panelText(), not through this pointer.
    QStatusBar *const StatusBar = control<QStatusBar>("StatusBar");

    // Tool buttons.
    QToolButton *const CutButton = control<QToolButton>("CutButton");
    QToolButton *const CopyButton = control<QToolButton>("CopyButton");
    QToolButton *const PasteButton = control<QToolButton>("PasteButton");
    QToolButton *const UndoButton = control<QToolButton>("UndoButton");
    QToolButton *const StopButton = control<QToolButton>("StopButton");
    QToolButton *const SamplesButton = control<QToolButton>("SamplesButton");

    // Edit menu and the editor's context menu.
    QAction *const EditMenuUndo = control<QAction>("EditMenuUndo");
    // The Edit menu actions and the actions ending in Item are looked up separately, so the form
    // must name both sets.
    QAction *const EditMenuCut = control<QAction>("EditMenuCut");
    QAction *const EditMenuCopy = control<QAction>("EditMenuCopy");
    QAction *const EditMenuPaste = control<QAction>("EditMenuPaste");
    QAction *const EditMenuDel = control<QAction>("EditMenuDel");
    QAction *const EditMenuSelAll = control<QAction>("EditMenuSelAll");
    QAction *const UndoItem = control<QAction>("UndoItem");
    QAction *const CutItem = control<QAction>("CutItem");
    QAction *const CopyItem = control<QAction>("CopyItem");
    QAction *const PasteItem = control<QAction>("PasteItem");
    QAction *const DelItem = control<QAction>("DelItem");
    QAction *const SelAllItem = control<QAction>("SelAllItem");

    // File menu.
    QAction *const FileMenuNew = control<QAction>("FileMenuNew");

    // Search and View menus.
    QAction *const SearchMenuFind = control<QAction>("SearchMenuFind");
    // Each action is a separate lookup, so renaming any one of them in the form aborts every test
    // that builds this window, not only the tests that use it.
    QAction *const SearchMenuReplace = control<QAction>("SearchMenuReplace");
    QAction *const ViewMenuColor = control<QAction>("ViewMenuColor");
    QAction *const ViewMenuLineNumbers = control<QAction>("ViewMenuLineNumbers");
    QAction *const ViewMenuSyntaxColor = control<QAction>("ViewMenuSyntaxColor");
    QAction *const ViewMenuBrackets = control<QAction>("ViewMenuBrackets");
    QAction *const ViewMenuCaretLine = control<QAction>("ViewMenuCaretLine");
    QAction *const ViewMenuErrorMarks = control<QAction>("ViewMenuErrorMarks");
    QAction *const ViewMenuCheckTyping = control<QAction>("ViewMenuCheckTyping");

    // Tool menu.
    QAction *const ToolMenuCompile = control<QAction>("ToolMenuCompile");
    QAction *const ToolMenuDo = control<QAction>("ToolMenuDo");
    QAction *const ToolMenuStop = control<QAction>("ToolMenuStop");
    QAction *const ToolMenuSamples = control<QAction>("ToolMenuSamples");
    QAction *const ToolMenuSampleTime = control<QAction>("ToolMenuSampleTime");
    QAction *const ToolMenuSampleHeap = control<QAction>("ToolMenuSampleHeap");
    QAction *const ToolMenuWarm = control<QAction>("ToolMenuWarm");
    QAction *const ToolMenuApplet = control<QAction>("ToolMenuApplet");
    QAction *const ToolMenuApplication = control<QAction>("ToolMenuApplication");
    QAction *const ToolMenuLanguageSystem = control<QAction>("ToolMenuLanguageSystem");
    QAction *const ToolMenuLanguageJapanese = control<QAction>("ToolMenuLanguageJapanese");
    QAction *const ToolMenuLanguageEnglish = control<QAction>("ToolMenuLanguageEnglish");
    QAction *const ToolMenuEnv = control<QAction>("ToolMenuEnv");
    QAction *const ToolMenuSetLink = control<QAction>("ToolMenuSetLink");
    QAction *const ToolMenuDelLink = control<QAction>("ToolMenuDelLink");

    // The interactions pane, right of the message pane.
    QAction *const ViewMenuInteractions = control<QAction>("ViewMenuInteractions");
    // findChild ignores visibility, so the interactions controls are found even while their pane
    // is hidden.
    QAction *const ViewMenuInteractionsFocus = control<QAction>("ViewMenuInteractionsFocus");
    // The pane is looked up as a plain QWidget, so any widget class the form uses for it matches.
    QWidget *const InteractionsPane = control<QWidget>("InteractionsPane");
    QPlainTextEdit *const InteractionsInput = control<QPlainTextEdit>("InteractionsInput");
    // Input and transcript share a type, so only their names tell them apart here.
    QPlainTextEdit *const InteractionsTranscript = control<QPlainTextEdit>(
        "InteractionsTranscript");
    QLabel *const InteractionsPrompt = control<QLabel>("InteractionsPrompt");
};

} // namespace testenv
