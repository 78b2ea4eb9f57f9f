#pragma once

#include <QDialog>

class QLabel;

// The library's own copy of the About box: the control's name and the library's years text.
// Shown modeless, so the host's events keep running.
class fabout : public QDialog {
    Q_OBJECT

public:
    explicit fabout(QWidget *parent = nullptr);

    // Fills the box with `text` (the built-in text when empty) and `picture`, and shows it.
    void About(const QString &text, const QPixmap &picture);

    // The years of the library's rights line.
    static QString rightsYears();
    // The text shown when About is given none.
    static QString BuildAboutText();

private:
    QLabel *imgIcon;
    QLabel *lblAbout;
};
