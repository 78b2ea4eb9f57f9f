/*
 * Keeps a combo box of root folders and the chosen one in m_drive, which stays chosen even when it
 * is missing from the roots. A pick by the user reaches chosen through activated, while the
 * program uses setDrive or the silent showDrive; both chosen and setDrive raise Change only when
 * the drive differs. The roots are read from DriveRoots(ReadMounts(), home folder) when the box is
 * made and again before each drop-down.
 */
#include "dialogs/ffiledrivebox.h"

#include "fileengine/core/filenames.h"

#include <QDir>
#include <QSignalBlocker>

DriveListBox::DriveListBox(QWidget *parent) : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, &DriveListBox::chosen);
    Refresh();
}

void DriveListBox::setDrive(const QString &drive)
{
    // An empty drive is ignored: m_drive and the selection stay as they were.
    if (drive.isEmpty()) return;
    const bool changed = drive != m_drive;
    showDrive(drive);
    if (changed) Q_EMIT Change();
}

void DriveListBox::showDrive(const QString &drive)
{
    if (drive.isEmpty()) return;
    int index = findText(drive);
    if (index < 0) {
        addItem(drive);
        index = count() - 1;
    }
    // Blocked so moving the current index emits no signals.
    const QSignalBlocker quiet(this);
    setCurrentIndex(index);
    m_drive = drive;
}

QStringList DriveListBox::Roots() const
{
    QStringList roots;
    for (int i = 0; i < count(); ++i) roots << itemText(i);
    return roots;
}

void DriveListBox::setRoots(const QStringList &roots)
{
    const QSignalBlocker quiet(this);
    clear();
    addItems(roots);
    // A chosen drive missing from the new roots is appended so it stays shown; with no drive
    // chosen, findText returns -1 and no item is current.
    if (!m_drive.isEmpty() && findText(m_drive) < 0) addItem(m_drive);
    setCurrentIndex(findText(m_drive));
}

void DriveListBox::Refresh()
{
    setRoots(DriveRoots(ReadMounts(), QDir::homePath()));
}

void DriveListBox::showPopup()
{
    // Read again right before dropping down, so newly mounted roots are offered.
    Refresh();
    QComboBox::showPopup();
}

void DriveListBox::chosen(int index)
{
    const QString drive = itemText(index);
    // Picking the drive already chosen raises nothing.
    if (drive == m_drive) return;
    m_drive = drive;
    Q_EMIT Change();
}
