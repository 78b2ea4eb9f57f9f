#pragma once

#include <QListWidget>
#include <QString>

// The file manager's folder list: the folders from the root down to the current one, then the
// current one's subfolders, indented like a tree. A double-click opens the entry; the program
// sets the path and hears of every change through Change.
class DirListBox : public QListWidget {
    Q_OBJECT

public:
    explicit DirListBox(QWidget *parent = nullptr);

    QString Path() const { return m_path; }
    // Shows the folder and raises Change when it differs from the one shown.
    void setPath(const QString &path);
    // Shows the folder without raising Change.
    void showPath(const QString &path);
    // The folder of the highlighted entry; the shown folder when none is highlighted.
    QString SelectedPath() const;
    // Reads the subfolders again; the highlighted folder stays highlighted when it still exists.
    void Refresh();

Q_SIGNALS:
    void Change();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void fill(const QString &highlight);

    QString m_path;
};
