#pragma once

#include "state/state.h"

// A save, Replace in File, a find, a find-files search or the preview's text is under way and
// lets the window's events run: the slots' files must not change under it.
inline bool EditorBusy()
{
    const EditorState &s = State();
    return s.SavingFile || s.Searching || s.FindingFiles || s.CreatingPreview;
}
