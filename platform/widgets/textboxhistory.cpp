#include "platform/widgets/textboxhistory.h"

namespace platform {

namespace {

bool isLineBreak(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

// Joins an edit to the step before it when it continues the same typing or deleting.
bool extend(TextBoxHistory::Edit &last, int start, const QString &removed, const QString &inserted)
{
    if (removed.isEmpty() && !inserted.isEmpty()) {
        // Typing goes on right after the text the step put in; a new line starts a new step.
        if (last.inserted.isEmpty() || start != last.start + int(last.inserted.size())
            || isLineBreak(inserted))
            return false;
        last.inserted += inserted;
        return true;
    }
    if (inserted.isEmpty() && !removed.isEmpty() && last.inserted.isEmpty()) {
        if (start + int(removed.size()) == last.start) {  // Backspace
            last.start = start;
            last.removed.prepend(removed);
            return true;
        }
        if (start == last.start) {  // Delete
            last.removed += removed;
            return true;
        }
    }
    return false;
}

}  // namespace

void TextBoxHistory::record(int start, const QString &removed, const QString &inserted)
{
    if (removed.isEmpty() && inserted.isEmpty()) return;
    m_redo.clear();
    if (m_open && !m_undo.empty() && extend(m_undo.back(), start, removed, inserted)) return;
    m_undo.push_back(Edit{start, removed, inserted});
    if (m_undo.size() > kMaxSteps) m_undo.pop_front();
    m_open = true;
}

void TextBoxHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
    m_open = false;
}

std::optional<TextBoxHistory::Edit> TextBoxHistory::takeUndo()
{
    return moveLast(m_undo, m_redo);
}

std::optional<TextBoxHistory::Edit> TextBoxHistory::takeRedo()
{
    return moveLast(m_redo, m_undo);
}

std::optional<TextBoxHistory::Edit> TextBoxHistory::moveLast(std::deque<Edit> &from,
                                                             std::deque<Edit> &to)
{
    m_open = false;
    if (from.empty()) return std::nullopt;
    to.push_back(std::move(from.back()));
    from.pop_back();
    return to.back();
}

}  // namespace platform
