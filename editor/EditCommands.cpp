#include "EditCommands.h"

#include "platform/SourceRichEd.h"

#include <QTextDocument>

void DoEditCommand(int tag, platform::SourceRichEd &editor)
{
    switch (tag) {
    case editcmd::Undo:
        editor.undo();
        break;
    case editcmd::Cut:
        editor.cut();
        break;
    case editcmd::Copy:
        editor.copy();
        break;
    case editcmd::Paste:
        if (editor.clipboardHasText())
            editor.paste();
        break;
    case editcmd::Delete:
        editor.clearSelection();
        break;
    case editcmd::SelectAll:
        editor.setSelStart(0);
        editor.setSelLength(-1);
        break;
    default:
        break;
    }
}

bool EditorCanUndo(const platform::SourceRichEd &editor)
{
    return editor.canUndo() && editor.isModified();
}

bool EditorHasText(const platform::SourceRichEd &editor)
{
    // Any character, a line break included, makes a first line; only an empty text has none.
    return !editor.document()->isEmpty();
}
