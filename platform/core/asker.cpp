#include "platform/core/asker.h"

namespace platform {

namespace {

// The classic answers and the buttons of the system message box flags.
constexpr int AnswerOk = 1;
constexpr int AnswerCancel = 2;
constexpr int AnswerAbort = 3;
constexpr int AnswerNo = 7;
constexpr int ButtonsMask = 7;
constexpr int MsgBoxOkCancel = 4;       // the editor's kinds 4 (OK, Cancel) and 5 (Yes, No, Cancel)
constexpr int MsgBoxYesNoCancel = 5;

int systemFallback(int flags)
{
    switch (flags & ButtonsMask) {
    case 1:                   // OK, Cancel
    case 3:                   // Yes, No, Cancel
    case 5: return AnswerCancel;  // Retry, Cancel
    case 2: return AnswerAbort;   // Abort, Retry, Ignore
    case 4: return AnswerNo;      // Yes, No
    default: return AnswerOk;
    }
}

class DefaultAsker : public Asker {
public:
    Answer ask(const Question &q) override
    {
        switch (q.type) {
        case Question::Type::MessageBox:
            if (q.kind == MsgBoxOkCancel || q.kind == MsgBoxYesNoCancel) return Answer{AnswerCancel, {}, {}};
            return Answer{AnswerOk, q.defaultText, {}};
        case Question::Type::SystemMessageBox: return Answer{systemFallback(q.kind), {}, {}};
        default: return Answer{AnswerCancel, {}, {}};  // input, file, font, colour, print
        }
    }
};

DefaultAsker g_default;
Asker *g_asker = nullptr;
int g_beeps = 0;
std::function<void()> g_beepSound;

}  // namespace

Asker &asker() { return g_asker ? *g_asker : g_default; }
void setAsker(Asker *a) { g_asker = a; }

Answer ScriptedAsker::ask(const Question &question)
{
    m_questions.push_back(question);
    if (m_answers.empty()) return Answer{1, question.defaultText, {}};
    Answer a = std::move(m_answers.front());
    m_answers.pop_front();
    return a;
}

int systemMessageBox(const QString &text, const QString &title, int flags)
{
    Question q;
    q.type = Question::Type::SystemMessageBox;
    q.text = text;
    q.title = title;
    q.kind = flags;
    return asker().ask(q).button;
}

void beep()
{
    ++g_beeps;
    if (g_beepSound) g_beepSound();
}

int beepCount() { return g_beeps; }
void setBeepSound(std::function<void()> sound) { g_beepSound = std::move(sound); }

}  // namespace platform
