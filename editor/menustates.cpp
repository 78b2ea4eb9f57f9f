// The menu titles: each brings its items up to date as it opens. While a find-files search runs,
// opening a menu first offers to cancel it; a search that goes on leaves the items as they were,
// since the walk may still change the window they follow.
#include "editor/fedit.h"

#include "state/state.h"
#include "editor/editorcommands.h"

#include <QAction>

void FEdit::wFile_Click()
{
    if (Commands.AskCancelFindFiles()) return;
    CheckLenText();
}

void FEdit::wEdit_Click()
{
    // The line commands work on plain text only; they follow the mode even while a search runs.
    const bool text = State().FileMode[State().CurFile] == ModeText;
    for (QAction *a : {mnuLFDelete, mnuLFInsert, mnuLFDosLike, mnuLFUnixLike, mnuNumPrefix,
                       mnuLFPrefix, mnuLPostfix})
        setCommandEnabled(a, text);
    // Replace in File rewrites a named file's bytes; a rich text has no such file.
    const bool rtf = State().FileMode[State().CurFile] == ModeRtf;
    mnuReplaceFile->setVisible(!rtf);
    setCommandEnabled(mnuReplaceFile, !rtf && !State().FileName[State().CurFile].isEmpty());
    if (Commands.AskCancelFindFiles()) return;
    CheckLenSelText();
}

void FEdit::wView_Click()
{
    if (Commands.AskCancelFindFiles()) return;
    CheckLenText();
}

void FEdit::wTools_Click()
{
    if (Commands.AskCancelFindFiles()) return;
    const bool binary = State().FileMode[State().CurFile] == ModeBinary;
    setCommandEnabled(mnuFont, !binary);
    setCommandEnabled(mnuFindf, !binary);
}

void FEdit::wHelp_Click()
{
    Commands.AskCancelFindFiles();
}
