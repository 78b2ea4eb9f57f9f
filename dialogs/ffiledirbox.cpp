/*
 * Shows a folder as a list: the chain of folders from "/" down to the shown folder, then that
 * folder's subfolders, each row indented by depth and carrying its full path in kPathRole. m_path
 * is the shown folder; setPath raises Change only when the cleaned path differs, while showPath
 * updates silently, and a double-click on a row opens it through setPath. fill rebuilds every row
 * with signals blocked and picks the highlighted row by path, which lets Refresh keep the current
 * highlight.
 */
#include "dialogs/ffiledirbox.h"

#include "fileengine/core/filenames.h"
#include "platform/core/runtimeerror.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>

namespace {

constexpr int kPathRole = Qt::UserRole;

QString joined(const QString &folder, const QString &name)
{
    // Avoids a double slash under the root: joined("/", "usr") gives "/usr", joined("/usr", "lib")
    // gives "/usr/lib".
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

}  // namespace

DirListBox::DirListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

void DirListBox::setPath(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    // The same folder only refills the rows; no Change is raised.
    if (clean == m_path) {
        fill(m_path);
        return;
    }
    showPath(clean);
    Q_EMIT Change();
}

void DirListBox::showPath(const QString &path)
{
    m_path = QDir::cleanPath(path);
    fill(m_path);
}

QString DirListBox::SelectedPath() const
{
    const QListWidgetItem *item = currentItem();
    // A row's folder comes from kPathRole, not from its indented text.
    return item ? item->data(kPathRole).toString() : m_path;
}

void DirListBox::Refresh()
{
    fill(SelectedPath());
}

void DirListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QListWidget::mouseDoubleClickEvent(event);
    // The base handler has already moved the current row; only a left double-click on a row opens
    // it, empty space is ignored.
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()))
        setPath(SelectedPath());
}

void DirListBox::fill(const QString &highlight)
{
    // Blocked so clearing and adding rows raise no selection signals.
    const QSignalBlocker quiet(this);
    clear();
    if (m_path.isEmpty()) return;
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // The chain of folders from the root down to the shown one.
    QStringList chain{QStringLiteral("/")};
    // For "/usr/lib" the chain is "/", "/usr", "/usr/lib" at depths 0, 1 and 2, shown with 0, 2
    // and 4 blanks; its subfolders then sit at depth 3 with 6 blanks.
    for (const QString &part : m_path.split(u'/', Qt::SkipEmptyParts))
        chain << joined(chain.back(), part);
    int depth = 0;
    for (const QString &folder : chain) {
        const QString name = folder == QStringLiteral("/") ? folder : folder.mid(folder.lastIndexOf(u'/') + 1);
        auto *item = new QListWidgetItem(open, QString(depth * 2, u' ') + name, this);
        item->setData(kPathRole, folder);
        ++depth;
    }
    QStringList subfolders;
    try {
        subfolders = ListFolder(m_path, EntryKind::Folders, QStringLiteral("*"));
    } catch (const platform::RuntimeError &) {
        // A folder that cannot be read shows no subfolders; the dialog reports it when entered.
    }
    for (const QString &name : subfolders) {
        auto *item = new QListWidgetItem(closed, QString(depth * 2, u' ') + name, this);
        item->setData(kPathRole, joined(m_path, name));
    }
    // The default highlight is the last chain row, the shown folder itself; a later row whose path
    // equals highlight wins.
    int row = int(chain.size()) - 1;
    for (int i = 0; i < count(); ++i)
        if (item(i)->data(kPathRole).toString() == highlight) row = i;
    setCurrentRow(row);
}
