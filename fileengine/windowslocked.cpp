/*
 * Saves the locked and held flags of both of the slot's windows, sets all four for the guard's
 * lifetime, and restores the saved values on destruction, so an inner guard leaves an outer one's
 * state in place.
 */
#include "fileengine/windowslocked.h"

#include "editor/fedit.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"

WindowsLocked::WindowsLocked(int slot)
    : m_text(*MainForm().WinTxt[slot]), m_rich(*MainForm().WinBin[slot]),
      m_textWas(m_text.Locked()), m_richWas(m_rich.Locked()), m_textHeldWas(m_text.Held()),
      m_richHeldWas(m_rich.Held())
{
    m_text.setLocked(true);
    m_rich.setLocked(true);
    m_text.setHeld(true);
    m_rich.setHeld(true);
}

WindowsLocked::~WindowsLocked()
{
    // Restored in reverse of the constructor's order: held first, locked last.
    m_text.setHeld(m_textHeldWas);
    m_rich.setHeld(m_richHeldWas);
    m_text.setLocked(m_textWas);
    m_rich.setLocked(m_richWas);
}
