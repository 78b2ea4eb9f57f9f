#pragma once

#include "platform/core/msgbox.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <functional>
#include <vector>

namespace platform {

// Every question the program puts to the user goes through the asker, so that production shows
// a dialog and a test answers from a script.
struct Question {
    enum class Type {
        MessageBox,        // the editor's own message box: kind a MsgKind value
        InputBox,          // a prompt with a text field: answer.text
        SystemMessageBox,  // the system's message box: kind = sysmsg buttons + icon flags
        OpenFileName,      // a file to open: answer.text, "" when cancelled
        SaveFileName,      // a file to save as: answer.text
        FolderName,        // a folder: answer.text
        Font,              // a font: answer.value
        Color,             // a colour: answer.value
        Print,             // a print dialog: answer.button OK or Cancel
    };
    Type type = Type::MessageBox;
    QString text;         // the message or prompt
    QString title;
    int kind = 0;         // message box kind or system flags
    QString defaultText;  // input default, initial file name or folder
    QVariantMap extra;    // filters, default extension, initial value ...

    MsgKind msgKind() const { return static_cast<MsgKind>(kind); }
};

struct Answer {
    MsgAnswer button = MsgAnswer::Ok;
    QString text;
    QVariant value;
};

class Asker {
public:
    virtual ~Asker() = default;
    virtual Answer ask(const Question &question) = 0;
};

// The asker in force (the scripted one under test, the dialog one in the program).
Asker &asker();
// Installs an asker; nullptr goes back to the fallback, which answers at once without a person:
// Cancel (No for a Yes/No question) wherever the question offers it, else OK with the default
// text, so that nothing blocks and no question repeats for ever.
void setAsker(Asker *a);

// Answers from a queue and records every question; an empty queue answers with the defaults.
class ScriptedAsker : public Asker {
public:
    Answer ask(const Question &question) override;

    void push(Answer answer) { m_answers.push_back(std::move(answer)); }
    void pushButton(MsgAnswer button) { push(Answer{button, {}, {}}); }
    void pushText(const QString &text, MsgAnswer button = MsgAnswer::Ok) { push(Answer{button, text, {}}); }

    const std::vector<Question> &questions() const { return m_questions; }
    void clear() { m_questions.clear(); m_answers.clear(); }

private:
    std::deque<Answer> m_answers;
    std::vector<Question> m_questions;
};

// Installs a ScriptedAsker for the lifetime of the guard (tests).
class ScopedScriptedAsker : public ScriptedAsker {
public:
    ScopedScriptedAsker() { setAsker(this); }
    ~ScopedScriptedAsker() override { setAsker(nullptr); }
};

// The rounds of an ask-again loop ("There is an I/O problem", a name asked until it is valid):
// answers that change nothing end the loop after MaxRounds, as a Cancel would, so that no loop
// spins without a person.
class AskAgain {
public:
    static constexpr int MaxRounds = 50;
    // False once the question has been asked MaxRounds times.
    bool another() { return ++m_rounds <= MaxRounds; }

private:
    int m_rounds = 0;
};

// The system's message box (icon and buttons in the classic flag values); returns the button.
MsgAnswer systemMessageBox(const QString &text, const QString &title, int flags);

// The plain system beep. Counted, so tests can check an expected refusal happened.
void beep();
int beepCount();
// The sound itself needs a GUI; the widgets layer installs it.
void setBeepSound(std::function<void()> sound);

}  // namespace platform
