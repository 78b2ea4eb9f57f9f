#pragma once

// Lets pending window events run in the middle of a long operation; the busy flags of the
// editor state guard against re-entry.
void DoEvents();
