#pragma once

// The in-process stand-in for the word processor's application object ("Word.Application").
// Creating it always succeeds, so the editor never runs without it; the clipboard-picture work
// that uses its documents belongs to the paste command.
class WordApplication {
public:
    WordApplication() = default;

    // Told at exit; the stand-in holds nothing that outlives the editor.
    void Quit() { m_quit = true; }
    bool hasQuit() const { return m_quit; }

private:
    bool m_quit = false;
};
