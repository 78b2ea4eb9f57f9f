#include "platform/core/asker.h"

namespace platform {

namespace {

class DefaultAsker : public Asker {
public:
    Answer ask(const Question &q) override { return Answer{MsgAnswer::Ok, q.defaultText, {}}; }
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
    ++g_beeps;
    if (g_beepSound) g_beepSound();
}

int beepCount() { return g_beeps; }
void setBeepSound(std::function<void()> sound) { g_beepSound = std::move(sound); }

}  // namespace platform
