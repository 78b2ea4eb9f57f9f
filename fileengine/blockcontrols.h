#pragma once

#include <QString>

#include <cstdint>

// The status row's block controls and the length labels, as opening and clearing a slot set
// them.

// A file shown in blocks: the percentage label, Next on, Back off, go-to and Next Block usable;
// the slot's BlockState becomes Blocks.
void ShowBlockControls(int slot);
// A whole file (or none) in the window: every block control hidden or disabled; BlockState Whole.
void HideBlockControls(int slot);

// A number grouped as "#,##0" in the default locale, as the length labels show it.
QString GroupedNumber(int64_t value);
// Lablof: " LOF= " and the length grouped as "#,##0" in the default locale, its text flush
// right, the label left in the bottom row.
void ShowLengthLabel(int64_t length);
// Labcar: " CAR= " and the count grouped the same way, on the left, with lblRows right after it.
void ShowCharacterLabel(int64_t count);
