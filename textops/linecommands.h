#pragma once

class FEdit;

// The Edit menu's line operations on the current slot's text window: the selection, or the
// window's whole text (the current block) when nothing is selected. In BINARY and RTF modes each
// only beeps; an empty window beeps too.

// "CR+LF -> LF", "LF -> CR+LF", "Delete all Line Feed", a line end at a time with events
// running between them: Esc stops it, keeping the line ends converted so far. On a selection the
// caret goes back to the selection's start; on the whole text it stands after the last line end
// converted. A text changed meanwhile by another command is left to it (a beep).
void LineEndCommand(int conversion);  // textops::LineEndConversion
// "Split long Lines": lines wider than the window are broken (see textops::SplitLongLines); the
// widest line kept is one column less than GetWindowLineWidth. A window too narrow to measure
// beeps and keeps its text.
void SplitLongLinesCommand();
// "Prefix all Lines...", "Postfix all Lines...", "Prefix Line Number": the input box asks for
// the text or the first number; Cancel or an empty answer ends the command.
void DecorateLinesCommand(int kind);  // textops::LineDecoration

// Wires the seven items.
void ConnectLineCommands(FEdit &form);
