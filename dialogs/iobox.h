#pragma once

#include "dialogs/core/ioboxprops.h"
#include "platform/core/asker.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QWidget;

// The editor's own message and input box. One showing answers one question: the box starts from
// the question (the properties it carries), works on its own copy of the properties and hands
// back an answer; ShowMsgBox and ShowInputBox take that answer over into props().
class Iobox : public QDialog {
    Q_OBJECT

public:
    explicit Iobox(const platform::Question &question, QWidget *owner = nullptr);

    // The properties that persist between showings (the callers' side of the box).
    static IoboxProps &props();

    // Conversions of search patterns; AnsiToUnicode and UnicodeToAnsi keep their result in
    // props().Unicode / props().Ansicode. Decodify reports a failure in an error box titled
    // after the command that reads the text ("Replace" unless told) and returns an empty text.
    static QString AnsiToUnicode(const QString &text, bool encode);
    static QString UnicodeToAnsi(const QString &text, bool decode);
    static QString Decodify(const QString &text, const QString &title = QStringLiteral("Replace"));
    static QString Readable(const QString &text);

    // Where the box appears: at (pLeft, pTop) when Verify is 1, otherwise centred over the main
    // window (restored first when minimized) or on the screen when there is none.
    void placeOnScreen(QWidget *mainWindow);

    // This showing's properties and its answer (button, field text, check boxes, options,
    // position); button 0 while the box has not answered.
    const IoboxProps &state() const { return m_state; }
    platform::Answer answer() const;

    // Controls, all hidden until the box shows what its question needs.
    QTextEdit *mLabel;
    QLabel *imgIcon;
    QPushButton *mOK1;
    QPushButton *mOK2;
    QPushButton *mCancel;
    QTextEdit *txtfindf;
    QLabel *iLabel;
    QLineEdit *iText;
    QPushButton *iOK;
    QPushButton *iCancel;
    QCheckBox *chkVerify;
    QCheckBox *chkCase;
    QRadioButton *opt16bit;
    QRadioButton *opt32bit;

public Q_SLOTS:
    void mOK1_Click();
    void mOK2_Click();
    void mCancel_Click();
    void iOK_Click();
    void iCancel_Click();
    void chkVerify_Click();
    void chkCase_Click();
    void opt16bit_Click();
    void opt32bit_Click();
    // The title bar's close button and the system menu's Close.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

private:
    void buildControls();
    void fitToContents();
    void loadInputBox(const QString &field);
    void loadMessageBox();
    void answerMessage(QPushButton *button);
    void rememberPosition();
    void focusInputField();
    void finish();
    bool filterInputKey(QKeyEvent *event);

    IoboxProps m_state;
    QWidget *m_messagePanel = nullptr;
    QWidget *m_inputPanel = nullptr;
    QWidget *m_buttonStrip = nullptr;
};
