#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

class FEdit;
class QMimeData;
class QWidget;

// Files dragged from the desktop or a file browser onto the four editing windows (WinTxt(0),
// WinTxt(1), WinBin(0), WinBin(1)): the first dropped item that is a file opens in the file slot
// of the window that received it, through the ordinary open, after the slot's save question.
// Folders, pipes, sockets and devices among the items are passed over; a drop that names only
// places on other machines is refused with a beep. Text dragged in is no file drop: the windows
// take it by their own rules. While the hooks are installed the windows also activate their file
// slot when a scroll bar is pressed.

// From the end of start-up (the last step of Main) to the exit.
void InstallDropHooks(FEdit &form);
void RemoveDropHooks(FEdit &form);
bool DropHooksInstalled();

// The drop path. `window` is one of the four editing windows. A drop while a file is being saved
// is ignored; otherwise the window's slot becomes current and the names are opened. The opening
// runs once the drop event has returned, so that the dragging program is not kept waiting by the
// questions the opening may ask.
void ReadDroppedFiles(QWidget *window, const QMimeData &data);
// The file slot of an editing window (which it activates, making its slot current); -1 for any
// other widget.
int16_t SlotFromWindow(QWidget *window);
// Brings the main window forward and opens the first name that is a file (with firstOnly, the
// only way it is used, the rest are ignored) into `slot`, after the save question ("Dropped
// File"); a Cancel leaves the slot as it was. Stops when the exit has begun.
void OpenDroppedFiles(int slot, const QStringList &names, bool firstOnly);
