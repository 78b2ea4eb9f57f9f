#include "search/replacecommands.h"

#include "dialogs/basinputbox.h"
#include "dialogs/iobox.h"
#include "dialogs/twips.h"
#include "state/doevents.h"
#include "editor/fedit.h"
#include "state/state.h"
#include "platform/core/asker.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "editor/editwindow.h"
#include "search/core/textfinder.h"
#include "search/core/textreplacer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <optional>

namespace {

const QString kTitle = QStringLiteral("Replace");
const QString kCrLf = QStringLiteral("\r\n");

// Distance of the confirmation box's left edge from the right edge of the screen.
constexpr int ConfirmBoxOffsetTwips = 5865;

// Puts newText in place of the window's selection. A rich window takes a text holding code 0,
// and the text of a confirmed replacement, through its rich-text side.
void replaceSelection(EditWindow &window, const QString &newText, bool confirmed)
{
    const bool hasNul = newText.contains(QChar(0));
    if (!window.isRich() || (!confirmed && !hasNul)) {
        window.setSelText(newText);
        return;
    }
    if (hasNul) window.setSelText(QString());
    window.setSelRtf(newText);
}

// Without confirmation in a plain window: the replacements computed on a copy of the text and
// put in with one edit, from the first occurrence to the end of the last. Nothing when the
// window cannot select that range (the loop then goes occurrence by occurrence).
std::optional<bool> replaceInOneEdit(EditWindow &window, const TextFinder &finder, const QString &searchText,
                      const QString &newText, bool matchCase)
{
    const QString text = window.text();
    const qsizetype start = window.selStart();
    QString replaced = text;
    const ReplaceResult result =
        TextReplacer::replaceAll(replaced, start, searchText, newText, matchCase);
    if (result.replaced == 0) return false;
    const qsizetype first = finder.indexIn(text, start);
    // What follows the last occurrence is the same in both texts.
    const qsizetype oldEnd = text.size() - (replaced.size() - result.caret);
    window.select(first, oldEnd - first);
    if (window.selStart() != first || window.selLength() != oldEnd - first) {
        window.setSelStart(start);
        return std::nullopt;
    }
    window.setSelText(replaced.mid(first, result.caret - first));
    window.setSelStart(result.caret);
    return true;
}

// A text typed into a box of the dialog as the text it stands for: with "&Unicode" chosen its
// raw 16-bit form (each character followed by code 0; the box shows it written as "$65$0...",
// which the "$" notation alone would read as digits 0), otherwise the "$" notation decoded.
QString typedPattern(const QString &typed, const QString &title)
{
    if (Iobox::props().Binary == 2) return Iobox::AnsiToUnicode(typed, false);
    if (typed.contains(u'$')) return Iobox::Decodify(typed, title);
    return typed;
}

// The width of the screen, in twips.
int screenWidthTwips()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? pixelsToTwipsX(screen->geometry().width()) : 0;
}

}  // namespace

bool ReplaceAll(QWidget *window, const QString &searchText, const QString &newText, bool matchCase,
                bool confirm)
{
    EditorState &s = State();
    EditWindow w(window);
    const TextFinder finder(searchText, matchCase);
    const qsizetype length = finder.length();
    if (finder.isEmpty()) {
        DoEvents();
        return false;
    }
    if (!confirm && (!w.isRich() || (w.isPlainRich() && !newText.contains(QChar(0))))) {
        if (const std::optional<bool> found =
                replaceInOneEdit(w, finder, searchText, newText, matchCase)) {
            DoEvents();
            return *found;
        }
    }

    bool result = false;
    for (;;) {
        const qsizetype start = w.selStart();
        qsizetype p = finder.indexIn(w.text(), start);
        if (p < 0) {
            DoEvents();
            break;
        }
        const qsizetype lengthBefore = w.textLength();
        if (!confirm) {
            w.setSelStart(p);
            // An occurrence the window cannot select ends the loop.
            if (w.selStart() != p) break;
            w.select(p, length);
            replaceSelection(w, newText, false);
            result = true;
        } else {
            w.select(p, length);
            s.MsgResult = ShowMsgBox(QStringLiteral("Replace this occurrence?"), MsgKind::YesNoCancel, kTitle, false);
            // The window stayed usable: the occurrence is looked for again.
            p = finder.indexIn(w.text(), start);
            if (s.MsgResult != MsgAnswer::Yes && s.MsgResult != MsgAnswer::No) break;
            if (p < 0) break;
            w.select(p, length);
            if (s.MsgResult == MsgAnswer::Yes)
                replaceSelection(w, newText, true);
            else
                w.setSelStart(p + length);
            result = true;
        }
        // A window that took no edit and kept its caret would find the same occurrence forever.
        if (w.selStart() <= p && w.textLength() == lengthBefore) break;
        DoEvents();
        if (s.StopRequested) break;
    }
    return result;
}

std::optional<ReplaceTexts> AskReplaceTexts(QWidget *window, const QString &scope,
                                            const QString &title, bool offerConfirm)
{
    EditorState &s = State();
    IoboxProps &p = Iobox::props();
    EditWindow w(window);
    p.Verify = 0;
    p.Casesv = 1;
    p.CarType = IoboxProps::AnyKey;
    p.Binary = s.FileMode[s.CurFile] == ModeBinary ? 1 : 0;
    if (!ShowInputBox(QStringLiteral("STRING TO BE REPLACED:") + kCrLf + scope, title, w.selText()))
        return std::nullopt;
    ReplaceTexts texts;
    texts.searchText = p.Default;
    const bool coded = p.Binary == 2 || texts.searchText.contains(u'$');
    texts.searchText = typedPattern(texts.searchText, title);
    if (texts.searchText.isEmpty()) return std::nullopt;
    if (!coded) texts.matchCase = p.Casesv == 1;

    p.Verify = offerConfirm ? 1 : 0;
    p.Casesv = 0;
    p.CarType = IoboxProps::AnyKey;
    if (offerConfirm) {
        p.pLeft = int(std::lround(double(screenWidthTwips() - ConfirmBoxOffsetTwips)));
        p.pTop = 0;
    }
    QString proposal;
    if (s.FileMode[s.CurFile] == ModeBinary) {
        const QString clip = QGuiApplication::clipboard()->text();
        if (clip.size() == texts.searchText.size() - 1) proposal = clip;
    }
    if (!ShowInputBox(QStringLiteral("NEW STRING TO REPLACE ALL OCCURRENCES OF:") + kCrLf + kCrLf
                          + u'<' + Iobox::Readable(texts.searchText) + u'>',
                      title, proposal))
        return std::nullopt;
    texts.newText = typedPattern(p.Default, title);
    if (texts.newText.isEmpty()) {
        s.MsgResult = ShowMsgBox(QStringLiteral("Delete All Occurrences?"), MsgKind::OkCancel, title);
        if (s.MsgResult == MsgAnswer::Cancel || s.MsgResult == MsgAnswer::None) return std::nullopt;
    }
    texts.confirm = offerConfirm && p.Verify == 1;
    return texts;
}

void ShowReplaceDialog(QWidget *window)
{
    EditorState &s = State();
    IoboxProps &p = Iobox::props();
    const std::optional<ReplaceTexts> texts =
        AskReplaceTexts(window, QStringLiteral("(in the current block)"), kTitle, true);
    if (!texts) return;
    EditWindow(window).setSelStart(0);
    const bool found = ReplaceAll(window, texts->searchText, texts->newText, texts->matchCase,
                                  texts->confirm);
    s.StopRequested = false;
    p.Verify = 0;
    p.Casesv = 0;
    ShowMsgBox(found ? QStringLiteral("Replace Complete.") : QStringLiteral("No Match Found."), MsgKind::Information,
               kTitle);
}

void mnuReplace_Click()
{
    EditorState &s = State();
    // The window may not change under a running scan.
    if (s.Searching) {
        platform::beep();
        return;
    }
    FEdit &f = MainForm();
    const int slot = s.CurFile;
    switch (s.FileMode[slot]) {
    case ModeText: ShowReplaceDialog(f.WinTxt[slot]); break;
    case ModeRtf: ShowReplaceDialog(f.WinBin[slot]); break;
    default:
        if (f.GetToggleInsert(false)) ShowReplaceDialog(f.WinBin[slot]);
        break;
    }
}
