#pragma once

#include "fileengine/core/blockindex.h"
#include "fileengine/core/blockreader.h"

#include <QString>

#include <cstdint>

class FEdit;

// Moving the window of the current slot through a file shown in blocks.
//
// Every block is reached by reading forward from a block whose start is known (the slot's
// BlockIdx), so it is exactly the block that reading from the beginning gives, while going back
// or jumping to a block seen before costs one read. After every completed read the slot's file
// pointer stands just after the block shown (State().ShownBlock).

// The Next Block command (btnNext, mnuBlockNext, CTRL+PgDn).
void NextBlockCommand();
// The Previous Block command (btnBack, mnuBlockPrev, CTRL+PgUp).
void PrevBlockCommand();

// Shows block `target` (0-based) of the current slot's file; a target past the last block ends
// on the last block. Returns at once while LockEvents is set.
void ReadNextBlock(int64_t target);
// Shows block `target`, which lies before the current block.
void ReadPrevBlock(int64_t target);

// Labperc: the block number shown (1-based) and the file pointer's percentage of the file.
void UpdatePercentLabel(int slot);
// LabMsg during reading or writing: " text (q%)" with q the file pointer's percentage.
void ShowReadProgress(int slot, const QString &text);
// The same for a position that is not the file pointer (long reads and writes in steps).
void ShowProgressAt(const QString &text, int64_t done, int64_t total);

// How the slot's file is cut into blocks: its mode, and for the first block whether its name
// has one of the line-text extensions (as opening cuts it).
BlockRule SlotBlockRule(int slot);
// True when the upper-cased last four characters of the name are a line-text extension, or
// when the file is text by the MIME database and its extension is outside the mode table.
bool IsLineTextName(const QString &name);

// Puts a block's bytes into the slot's window (WinTxt in TEXT mode, WinBin as one character per
// byte otherwise) with LockEvents held, and records it as the block shown.
void ShowBlockText(int slot, const BlockRead &block);
// The window's text as the bytes a save writes: UTF-8 in TEXT mode, one byte per character
// otherwise.
QByteArray WindowBytes(int slot);

// The status labels of reading and writing: LabMsg with its text in place of Lablof, and back.
void ShowWorkMessage(const QString &text);
void HideWorkMessage();

// Wires the block commands and the go-to controls to the main window.
void ConnectBlockCommands(FEdit &form);
