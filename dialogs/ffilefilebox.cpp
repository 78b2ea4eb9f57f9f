/*
 * Lists the files of m_path that match m_pattern. Every change of the current row is forwarded as
 * Click, so the program's changes raise it as well as the user's; Refresh rebuilds with signals
 * blocked and leaves no row current, so rebuilding raises no Click. setListIndex raises Click even
 * when the row does not change, and the mouse overrides add MouseDown and DblClick.
 */
#include "dialogs/ffilefilebox.h"

#include "fileengine/core/filenames.h"
#include "platform/core/runtimeerror.h"
#include "platform/widgets/keycodes.h"

#include <QDir>
#include <QMouseEvent>
#include <QSignalBlocker>

FileListBox::FileListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    connect(this, &QListWidget::currentRowChanged, this, [this] { Q_EMIT Click(); });
}

void FileListBox::setPath(const QString &path)
{
    m_path = QDir::cleanPath(path);
    Refresh();
}

void FileListBox::setPattern(const QString &pattern)
{
    // The same pattern does not read the folder again.
    if (pattern == m_pattern) return;
    m_pattern = pattern;
    Refresh();
}

void FileListBox::Refresh()
{
    // Blocked so clear and addItems raise no Click.
    const QSignalBlocker quiet(this);
    clear();
    if (m_path.isEmpty()) return;
    try {
        addItems(ListFolder(m_path, EntryKind::Files, m_pattern));
    } catch (const platform::RuntimeError &) {
        // A folder that cannot be read lists nothing; the dialog reports it when it is entered.
    }
    // Still under the blocker, so leaving no row current raises no Click either.
    setCurrentRow(-1);
}

void FileListBox::setListIndex(int index)
{
    // Any index out of range becomes -1, for example 9 in a list of 5 rows.
    if (index < -1 || index >= count()) index = -1;
    // currentRowChanged does not fire for an unchanged row, so Click is raised by hand to keep
    // "Click on every set".
    if (index == currentRow()) {
        Q_EMIT Click();
        return;
    }
    setCurrentRow(index);  // raises Click
    // Setting row -1 can leave an item highlighted, so the selection is cleared too.
    if (index < 0) clearSelection();
}

QString FileListBox::List(int index) const
{
    const QListWidgetItem *it = index >= 0 ? item(index) : nullptr;
    return it ? it->text() : QString();
}

int FileListBox::IndexOf(const QString &name) const
{
    for (int i = 0; i < count(); ++i)
        if (item(i)->text() == name) return i;
    return -1;
}

void FileListBox::mousePressEvent(QMouseEvent *event)
{
    QListWidget::mousePressEvent(event);
    // Raised after the base handler has moved the selection; button and modifiers are translated
    // into the classic values by platform::keys.
    Q_EMIT MouseDown(platform::keys::mouseButton(event->button()),
                     platform::keys::shiftState(event->modifiers()));
}

void FileListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QListWidget::mouseDoubleClickEvent(event);
    // Only a left double-click on a row raises DblClick.
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()))
        Q_EMIT DblClick();
}
