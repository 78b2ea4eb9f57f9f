#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>

// The file manager's drive list. Linux has one root, so the "drives" are the folders a user
// starts from: "/", the home folder and the mounted disks and shares (DriveRoots). The list is
// read again each time it drops down, so a disk plugged in meanwhile appears.
class DriveListBox : public QComboBox {
    Q_OBJECT

public:
    explicit DriveListBox(QWidget *parent = nullptr);

    QString Drive() const { return m_drive; }
    // Selects the root (added to the list when missing); raises Change when it differs.
    void setDrive(const QString &drive);
    // The same without raising Change.
    void showDrive(const QString &drive);
    // The roots offered, the chosen one kept.
    QStringList Roots() const;
    void setRoots(const QStringList &roots);
    // Reads the roots of this machine again.
    void Refresh();

Q_SIGNALS:
    // The chosen drive changed, by the user or by the program.
    void Change();

protected:
    void showPopup() override;

private:
    void chosen(int index);

    QString m_drive;
};
