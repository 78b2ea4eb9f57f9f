#pragma once

#include <QListWidget>
#include <QString>

// The file manager's file list: the files of a folder that match the pattern ("*.txt", or
// several joined by ";"). ListIndex -1 means no file is selected. Click is raised whenever the
// selection changes, by the user or by the program (setListIndex), as the classic list does.
class FileListBox : public QListWidget {
    Q_OBJECT

public:
    explicit FileListBox(QWidget *parent = nullptr);

    QString Path() const { return m_path; }
    // Both read the folder again and leave no file selected (a pattern only when it changes).
    void setPath(const QString &path);
    QString Pattern() const { return m_pattern; }
    void setPattern(const QString &pattern);
    void Refresh();

    int ListIndex() const { return currentRow(); }
    void setListIndex(int index);
    int ListCount() const { return count(); }
    QString List(int index) const;
    // The selected file's name; "" when none is selected.
    QString FileName() const { return List(ListIndex()); }
    // The row of a name, -1 when it is not listed.
    int IndexOf(const QString &name) const;

Q_SIGNALS:
    void Click();
    void DblClick();
    // Raised after the press has moved the selection (classic button and shift values).
    void MouseDown(int button, int shift);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QString m_path;
    QString m_pattern = QStringLiteral("*.TXT");
};
