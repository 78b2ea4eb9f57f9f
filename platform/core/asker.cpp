/*
 * Keeps the process-wide asker, beep counter and beep sound, plus a fallback asker that answers
 * without a person. asker() returns the installed asker or the fallback, and systemMessageBox
 * wraps its flags in a Question and sends it to whichever asker is in force. ScriptedAsker records
 * each question before it answers from its queue.
 */
#include "platform/core/asker.h"

namespace platform {

namespace {

// The button set of the system message box flags.
constexpr int ButtonsMask = 7;
constexpr int AbortRetryIgnore = 2;
constexpr int RetryCancel = 5;

MsgAnswer systemFallback(int flags)
{
    // Icon bits are masked off, and only the button set decides: flags 0x12 keep 2,
    // AbortRetryIgnore, which answers Abort.
    switch (flags & ButtonsMask) {
    case sysmsg::OkCancel:
    case sysmsg::YesNoCancel:
    case RetryCancel: return MsgAnswer::Cancel;
    case AbortRetryIgnore: return MsgAnswer::Abort;
    case sysmsg::YesNo: return MsgAnswer::No;
    default: return MsgAnswer::Ok;
    }
}

// With no person to ask, every question takes its way out: Cancel where it offers one.
class DefaultAsker : public Asker {
public:
    Answer ask(const Question &q) override
    {
        switch (q.type) {
        case Question::Type::MessageBox:
            if (q.msgKind() == MsgKind::OkCancel || q.msgKind() == MsgKind::YesNoCancel)
                return Answer{MsgAnswer::Cancel, {}, {}};
            // Every other message kind answers Ok and carries the question's default text.
            return Answer{MsgAnswer::Ok, q.defaultText, {}};
        case Question::Type::SystemMessageBox: return Answer{systemFallback(q.kind), {}, {}};
        default: return Answer{MsgAnswer::Cancel, {}, {}};  // input, file, font, colour, print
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
    // Recorded before the queue is checked, so a test also sees the questions that were answered
    // by default.
    m_questions.push_back(question);
    if (m_answers.empty()) return Answer{MsgAnswer::Ok, question.defaultText, {}};
    Answer a = std::move(m_answers.front());
    m_answers.pop_front();
    return a;
}

MsgAnswer systemMessageBox(const QString &text, const QString &title, int flags)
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
    // Counted even when no sound is installed, so tests without a GUI still see refusals.
    ++g_beeps;
    if (g_beepSound) g_beepSound();
}

int beepCount() { return g_beeps; }
void setBeepSound(std::function<void()> sound) { g_beepSound = std::move(sound); }

}  // namespace platform
