#include "fileengine/windowslocked.h"

#include "editor/fedit.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"

WindowsLocked::WindowsLocked(int slot)
    : m_text(*MainForm().WinTxt[slot]), m_rich(*MainForm().WinBin[slot]),
      m_textWas(m_text.Locked()), m_richWas(m_rich.Locked())
{
    m_text.setLocked(true);
    m_rich.setLocked(true);
}

WindowsLocked::~WindowsLocked()
{
    m_text.setLocked(m_textWas);
    m_rich.setLocked(m_richWas);
}
