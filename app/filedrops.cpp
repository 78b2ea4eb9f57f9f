#include "app/filedrops.h"

#include "editor/core/droppedfiles.h"
#include "state/doevents.h"
#include "editor/fedit.h"
#include "state/state.h"
#include "dialogs/basinputbox.h"
#include "fileengine/core/filenames.h"
#include "fileengine/core/kernelio.h"
#include "fileengine/opencommands.h"
#include "fileengine/savecommands.h"
#include "platform/core/asker.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "app/basmain.h"

#include <QAbstractScrollArea>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include <array>

namespace {

const QString kTitle = QStringLiteral("Dropped File");
const QString kTwoLineEnds = QStringLiteral("\r\n\r\n");

// GetAttr_ bits.
constexpr int32_t AttrFolder = 16;
constexpr int32_t AttrRegularFile = 32;

// What a drag carries, as far as the windows are concerned.
enum class DragKind { Text, Files, Elsewhere };

DragKind kindOf(const QMimeData *data)
{
    if (!data || !data->hasUrls()) return DragKind::Text;
    const QList<QUrl> urls = data->urls();
    if (!LocalDroppedNames(urls).isEmpty()) return DragKind::Files;
    // Addresses of other machines with text of their own beside them are text, as any other text
    // dragged in (hasText() would count the bare address list as text).
    return OnlyRemoteUrls(urls) && !data->hasFormat(QStringLiteral("text/plain")) ? DragKind::Elsewhere
                                                                                  : DragKind::Text;
}

// One per editing window: catches file drags on its text area and presses on its scroll bars.
class DropHook : public QObject {
public:
    DropHook(QAbstractScrollArea *window, bool rich, int index)
        : QObject(window), m_window(window), m_rich(rich), m_index(index)
    {
        window->setAcceptDrops(true);
        window->viewport()->setAcceptDrops(true);
        window->viewport()->installEventFilter(this);
        for (QScrollBar *bar : {window->verticalScrollBar(), window->horizontalScrollBar()})
            bar->installEventFilter(this);
    }
    // Nothing to take back: an event filter that is gone is passed over, and during the
    // window's own destruction its viewport may already be gone.
    ~DropHook() override = default;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: return drag(static_cast<QDragMoveEvent *>(event));
        case QEvent::Drop: return drop(static_cast<QDropEvent *>(event));
        case QEvent::MouseButtonPress:
            // A press on a scroll bar (the window's frame, not its text) activates the window.
            if (watched != m_window->viewport() && HasMainForm()) activate();
            return false;
        default: return false;
        }
    }

private:
    bool drag(QDragMoveEvent *event)
    {
        switch (kindOf(event->mimeData())) {
        case DragKind::Files:
            event->setDropAction(Qt::CopyAction);
            event->accept();
            return true;
        case DragKind::Elsewhere: event->ignore(); return true;
        case DragKind::Text: return false;
        }
        return false;
    }

    bool drop(QDropEvent *event)
    {
        switch (kindOf(event->mimeData())) {
        case DragKind::Files:
            event->setDropAction(Qt::CopyAction);
            event->accept();
            ReadDroppedFiles(m_window, *event->mimeData());
            return true;
        case DragKind::Elsewhere:
            event->ignore();
            platform::beep();
            return true;
        case DragKind::Text: return false;
        }
        return false;
    }

    void activate()
    {
        FEdit &f = MainForm();
        if (m_rich)
            f.ActivateRichWindow(m_index);
        else
            f.ActivateTextWindow(m_index);
    }

    QPointer<QAbstractScrollArea> m_window;
    bool m_rich;
    int m_index;
};

// The four hooks, in the order WinTxt(0), WinTxt(1), WinBin(0), WinBin(1).
std::array<QPointer<DropHook>, 4> &hooks()
{
    static std::array<QPointer<DropHook>, 4> installed;
    return installed;
}

DroppedKind kindOnDisk(const QString &name)
{
    EditorState &s = State();
    // The attributes come from the file's entry: nothing is opened, so a pipe cannot hold us.
    const int32_t attr = s.KernelIO[s.CurFile]->GetAttr_(name, true);
    if (attr & AttrFolder) return DroppedKind::Folder;
    if (attr & AttrRegularFile) return DroppedKind::File;
    return attr == 0 && !FileExists(name) ? DroppedKind::Missing : DroppedKind::Special;
}

}  // namespace

void InstallDropHooks(FEdit &form)
{
    RemoveDropHooks(form);
    auto &h = hooks();
    for (int i = 0; i < 2; ++i) {
        h[i] = new DropHook(form.WinTxt[i], false, i);
        h[2 + i] = new DropHook(form.WinBin[i], true, i);
    }
    form.Commands.RemoveDropHooks = [&form] { RemoveDropHooks(form); };
}

void RemoveDropHooks(FEdit &)
{
    for (QPointer<DropHook> &hook : hooks()) {
        delete hook.data();
        hook = nullptr;
    }
}

bool DropHooksInstalled()
{
    for (const QPointer<DropHook> &hook : hooks())
        if (!hook) return false;
    return true;
}

void ReadDroppedFiles(QWidget *window, const QMimeData &data)
{
    if (State().SavingFile) return;
    const QStringList names = LocalDroppedNames(data.urls());
    if (names.isEmpty()) return;
    const int16_t slot = SlotFromWindow(window);
    if (slot < 0) return;
    // The drag has ended once the event returns; the opening follows it.
    QTimer::singleShot(0, &MainForm(), [slot, names] { OpenDroppedFiles(slot, names, true); });
}

int16_t SlotFromWindow(QWidget *window)
{
    FEdit &f = MainForm();
    for (int16_t i = 0; i < 2; ++i) {
        if (window == f.WinTxt[i]) {
            f.ActivateTextWindow(i);
            return i;
        }
    }
    for (int16_t i = 0; i < 2; ++i) {
        if (window == f.WinBin[i]) {
            f.ActivateRichWindow(i);
            return i;
        }
    }
    return -1;
}

void OpenDroppedFiles(int slot, const QStringList &names, bool firstOnly)
{
    if (names.isEmpty() || names.front().isEmpty()) return;
    EditorState &s = State();
    // A save may have begun between the drop and now.
    if (s.SavingFile) return;
    FEdit &f = MainForm();
    f.raise();
    f.activateWindow();

    QStringList taken;
    QStringList special;
    qsizetype from = 0;
    while (from < names.size()) {
        const QStringList rest = names.mid(from);
        const qsizetype at = FirstDroppedFile(
            rest,
            [&special](const QString &name) {
                const DroppedKind kind = kindOnDisk(name);
                if (kind == DroppedKind::Special) special << name;
                return kind;
            },
            [&s] {
                DoEvents();
                return s.Terminating;
            });
        if (at < 0) break;
        taken << rest[at];
        if (firstOnly) break;
        from += at + 1;
    }
    if (s.Terminating) return;
    if (taken.isEmpty()) {
        // Only folders (nothing to open) or things that are no files: say why nothing opened.
        if (!special.isEmpty())
            ShowMsgBox(special.front() + kTwoLineEnds
                           + QStringLiteral("Not a regular file: pipes, sockets and devices cannot "
                                            "be opened."),
                       MsgKind::Warning, kTitle);
        return;
    }

    for (const QString &name : taken) {
        platform::MsgAnswer answer = platform::MsgAnswer::None;
        AskSaveChanges(slot, kTitle, answer);
        if (answer == platform::MsgAnswer::Cancel) return;
        // The mode and pattern follow the name, in the slot being opened.
        if (s.CurFile != slot) f.ActivateTextWindow(slot);
        if (s.CurFile != slot) return;
        SetModeFromExtension(name);
        OpenChosenFile(slot, name);
    }
}
