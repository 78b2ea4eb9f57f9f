/*
 * Gives a slot's text window or rich window one interface. Every member tries the rich pointer
 * first, then the text pointer, so a widget of neither class reads as empty text at position 0 and
 * drops every edit. Positions are qsizetype: negative values become 0, and the TextBox's int
 * positions are capped at INT_MAX. bytes() and showBytes() use matching encoders and decoders,
 * binary for a rich window and text for the text window, so the content makes a round trip.
 */
#include "editor/editwindow.h"

#include "editor/fedit.h"
#include "state/state.h"
#include "platform/core/asker.h"
#include "platform/core/codec.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"

#include <algorithm>
#include <climits>

namespace {

// TextBox positions are int: longer texts cannot be addressed anyway.
int clampInt(qsizetype value) { return int(std::clamp<qsizetype>(value, 0, INT_MAX)); }

}  // namespace

// qobject_cast yields null unless the widget has that class, so a pointer is set only for a window
// of its own kind.
EditWindow::EditWindow(QWidget *window)
    : m_text(qobject_cast<platform::TextBox *>(window)),
      m_rich(qobject_cast<platform::RichTextBox *>(window))
{
}

EditWindow EditWindow::ofSlot(int slot)
{
    FEdit &f = MainForm();
    // The slot's mode picks the widget: the rich one in every mode that State counts as rich, the
    // text one otherwise.
    if (State().isRich(slot)) return EditWindow(f.WinBin[slot]);
    return EditWindow(f.WinTxt[slot]);
}

QWidget *EditWindow::widget() const
{
    if (m_rich) return m_rich;
    return m_text;
}

bool EditWindow::isHeld() const
{
    // Without a window of either kind nothing is held.
    return m_rich ? m_rich->Held() : m_text && m_text->Held();
}

bool EditWindow::refusedWhileHeld() const
{
    // Returns true only after beeping, so the caller just returns when it gets true.
    if (!isHeld()) return false;
    platform::beep();
    return true;
}

bool EditWindow::isPlainRich() const { return m_rich && m_rich->isBinary(); }

QString EditWindow::text() const
{
    if (m_rich) return m_rich->Text();
    return m_text ? m_text->Text() : QString();
}

qsizetype EditWindow::textLength() const
{
    if (m_rich) return m_rich->textLength();
    return m_text ? m_text->textLength() : 0;
}

qsizetype EditWindow::selStart() const
{
    if (m_rich) return m_rich->SelStart();
    return m_text ? m_text->SelStart() : 0;
}

qsizetype EditWindow::selLength() const
{
    if (m_rich) return m_rich->SelLength();
    return m_text ? m_text->SelLength() : 0;
}

QString EditWindow::selText() const
{
    if (m_rich) return m_rich->SelText();
    return m_text ? m_text->SelText() : QString();
}

void EditWindow::setSelStart(qsizetype start)
{
    // A negative start goes to 0; the text window also gets its start capped at INT_MAX.
    start = std::max<qsizetype>(start, 0);
    if (m_rich)
        m_rich->setSelStart(start);
    else if (m_text)
        m_text->setSelStart(clampInt(start));
}

void EditWindow::select(qsizetype start, qsizetype length)
{
    // The start is set first, because the length counts from it.
    setSelStart(start);
    length = std::max<qsizetype>(length, 0);
    if (m_rich)
        m_rich->setSelLength(length);
    else if (m_text)
        m_text->setSelLength(clampInt(length));
}

void EditWindow::setSelText(const QString &text)
{
    if (m_rich)
        m_rich->setSelText(text);
    else if (m_text)
        m_text->setSelText(text);
}

// The text window keeps no per-character format, so a plain replacement is enough there.
void EditWindow::setSelCharacters(const QString &text)
{
    if (m_rich)
        m_rich->setSelCharacters(text);
    else if (m_text)
        m_text->setSelText(text);
}

void EditWindow::setSelRtf(const QString &text)
{
    // Only markup goes through the RTF reader: plain text keeps every character, also those
    // the code page of RTF data cannot hold.
    if (m_rich && text.startsWith(QLatin1String("{\\rtf")))
        m_rich->setSelRTF(text);
    else
        setSelText(text);
}

QByteArray EditWindow::bytes() const
{
    // A rich window is always encoded one byte per character, whatever its present mode.
    if (m_rich) return platform::codec::encodeBinary(m_rich->Text());
    if (m_text) return platform::codec::encodeText(m_text->Text());
    return {};
}

void EditWindow::showBytes(const QByteArray &bytes)
{
    if (m_rich) {
        // The window goes to BINARY before the text arrives, so it holds the decoded bytes as
        // plain content.
        m_rich->setBinary(true);
        m_rich->setText(platform::codec::decodeBinary(bytes));
    } else if (m_text) {
        m_text->setText(platform::codec::decodeText(bytes));
    }
}

void EditWindow::setFocus()
{
    if (QWidget *w = widget()) w->setFocus();
}
