#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The small window that says where and what is being printed and offers Cancel. Loaded for the
// printer check, shown during the waits and the printing, unloaded at the end of every job.
class Stamp : public QDialog {
    Q_OBJECT

public:
    static Stamp &form();
    static bool isLoaded();
    // Unloads the window as the program (not the user) does: no cancel.
    static void unload();

    QLabel *lblMsg = nullptr;
    QPushButton *cmdCancel = nullptr;

    // Copies the current printer's device and port names into the window; false (after the
    // error box) when there is no printer to print on.
    bool CheckPrinter();

    void Form_Load();
    void cmdCancel_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Stamp();

    QString m_deviceName;
    QString m_port;
    bool m_programUnload = false;
};
