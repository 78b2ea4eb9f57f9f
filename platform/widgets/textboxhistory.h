#pragma once

#include <QString>

#include <deque>
#include <optional>

namespace platform {

// The edits of a text box, for the classic control's own undo and redo. Typing at the caret and
// Backspace or Delete in a row each make one step, as the classic control takes them back.
class TextBoxHistory {
public:
    struct Edit {
        int start = 0;
        QString removed;
        QString inserted;
    };

    // The text from `start` that held `removed` now holds `inserted`.
    void record(int start, const QString &removed, const QString &inserted);
    void clear();
    // The last step to take back, then kept for redo; nothing when there is none.
    std::optional<Edit> takeUndo();
    // The last step taken back, to put in again.
    std::optional<Edit> takeRedo();

private:
    std::optional<Edit> moveLast(std::deque<Edit> &from, std::deque<Edit> &to);

    static constexpr std::size_t kMaxSteps = 1000;

    std::deque<Edit> m_undo;
    std::deque<Edit> m_redo;
    // The last step may still grow: no undo or redo came since it was recorded.
    bool m_open = false;
};

}  // namespace platform
