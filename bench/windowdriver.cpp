// Loaded into the real korvan6 program (LD_PRELOAD) by bench/window_bench.py, it does what a
// person does and times it the way the person waits: from the menu item chosen (or the key
// pressed) until the window shows the result, painted, or until the message it ends with shows.
// The gestures come from KORVAN_BENCH_STEPS, "," between them:
//   goto:N         View > Go To..., types N and Enter
//   find:WORD      Edit > Find..., types WORD and Enter (OK); ends when the window shows the
//                  match, or when a message box shows ("No occurrence found.")
//   longer         Ctrl+Home in the text window and types "Q" (the block grows by one byte)
//   same           Ctrl+Home, Shift+Right and types "Q" or "R", whichever differs (the
//                  same length)
//   save           File > Save
//   pause          lets the window's events run for a second
// then File > Exit. Every timed gesture prints "step", the gesture, its seconds and the status
// row, a tab between them; the driver ends with "peak <VmHWM kB>".
#include "tests/support/drivenwindow.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

using drivenwindow::findItem;
using drivenwindow::mainWindow;

constexpr int PollMs = 50;
constexpr int SettleMs = 400;

void say(const QString &what)
{
    std::printf("%s\n", qPrintable(what));
    std::fflush(stdout);
}

template <class T>
T *child(QObject *parent, const char *name)
{
    return parent ? parent->findChild<T *>(QLatin1String(name)) : nullptr;
}

QString peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return QString::fromLatin1(line.mid(6).trimmed());
    return QStringLiteral("?");
}

// Answers the boxes the gestures open: the Find box gets the word typed, a message is noted (the
// end of a gesture that ends with one) and closed with its first button.
class Driver : public QObject {
public:
    QStringList steps;
    QString word;                     // what the open Find box is to be given
    QElapsedTimer clock;
    std::optional<qint64> messageAt;  // when the last message box showed
    QString message;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *dialog = qobject_cast<QDialog *>(watched); dialog && dialog->isWindow()) {
                auto *field = child<QLineEdit>(dialog, "iText");
                if (!field || field->isHidden()) {
                    messageAt = clock.nsecsElapsed();
                    if (auto *text = child<QTextEdit>(dialog, "mLabel")) message = text->toPlainText();
                }
                QTimer::singleShot(0, dialog, [this, dialog] { answer(dialog); });
            }
        }
        return false;
    }

    void answer(QDialog *dialog);
};

Driver *driver = nullptr;

// Runs `then` once `done` holds, looking every millisecond while the window's events run (keys
// typed with an accessibility bridge on reach the window only after a round trip to it).
void waitUntil(std::function<bool()> done, std::function<void()> then)
{
    auto *timer = new QTimer(driver);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, done = std::move(done), then = std::move(then)] {
        if (!done()) return;
        timer->stop();
        timer->deleteLater();
        then();
    });
    timer->start();
}

void Driver::answer(QDialog *dialog)
{
    auto *field = child<QLineEdit>(dialog, "iText");
    if (field && field->isVisible()) {
        field->selectAll();
        QTest::keyClicks(field, word);
        QPointer<QLineEdit> typed(field);
        waitUntil([typed, this] { return !typed || typed->text() == word; }, [dialog, typed] {
            if (!typed) return;
            if (auto *ok = child<QPushButton>(dialog, "iOK")) ok->click();
        });
        return;
    }
    if (auto *ok = child<QPushButton>(dialog, "mOK1"); ok && ok->isVisible()) {
        ok->click();
        return;
    }
    dialog->reject();
}

QString statusRow(QMainWindow &window)
{
    QStringList parts;
    for (const char *name : {"Labperc", "Lablof", "LabMsg"})
        if (auto *label = child<QLabel>(&window, name); label && label->isVisible())
            parts << label->text().trimmed();
    return parts.join(QStringLiteral(" | "));
}

bool working(QMainWindow &window)
{
    auto *message = child<QLabel>(&window, "LabMsg");
    return message && message->isVisible();
}

void step();

void next(int ms = SettleMs)
{
    QTimer::singleShot(ms, step);
}

// Times a gesture from its start until `done` holds (or, for one that ends with a message, until
// the message showed) and the window is painted, then goes on with the next.
void timed(QMainWindow &window, const QString &name, const std::function<void()> &gesture,
           std::function<bool()> done)
{
    driver->messageAt.reset();
    driver->message.clear();
    const qint64 start = driver->clock.nsecsElapsed();
    gesture();
    QPointer<QMainWindow> shown(&window);
    waitUntil([shown, done = std::move(done)] { return !shown || (!working(*shown) && done()); },
              [shown, name, start] {
                  if (!shown) return;
                  // What the person sees: the window painted after the command.
                  shown->repaint();
                  qint64 end = driver->clock.nsecsElapsed();
                  if (driver->messageAt) end = std::min(end, *driver->messageAt);
                  QString tail = statusRow(*shown);
                  if (driver->messageAt) tail += QStringLiteral(" | message: ") + driver->message.simplified();
                  say(QStringLiteral("step\t%1\t%2\t%3").arg(name).arg(double(end - start) / 1e9, 0, 'f', 4).arg(tail));
                  next();
              });
}

void step()
{
    QMainWindow *window = mainWindow();
    if (!window) {
        next(PollMs);
        return;
    }
    if (driver->steps.isEmpty()) {
        say(QStringLiteral("peak ") + peakKb());
        if (QAction *exit = findItem(*window, QStringLiteral("E&xit"))) exit->trigger();
        return;
    }
    const QString gesture = driver->steps.takeFirst();
    const QString kind = gesture.section(u':', 0, 0);
    const QString arg = gesture.section(u':', 1);
    auto *text = child<QPlainTextEdit>(window, "WinTxt0");
    auto *position = child<QLabel>(window, "Labperc");
    if (kind == QLatin1String("goto")) {
        const QString before = position->text();
        auto *field = child<QLineEdit>(window, "txtBlockNum");
        timed(*window, gesture, [&] {
            findItem(*window, QStringLiteral("&Go To..."))->trigger();
            // The field keeps the number of the last Go To: deleted first, as a person does.
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Backspace);
            if (!field->text().isEmpty()) say(QStringLiteral("the Go To field kept ") + field->text());
            QTest::keyClicks(field, arg);
            QTest::keyClick(field, Qt::Key_Return);
        }, [position, field, before] { return field->isHidden() && position->text() != before; });
    } else if (kind == QLatin1String("find")) {
        driver->word = arg;
        timed(*window, gesture, [&] { findItem(*window, QStringLiteral("&Find..."))->trigger(); },
              [text, arg] {
                  return driver->messageAt || text->textCursor().selectedText() == arg;
              });
    } else if (kind == QLatin1String("longer") || kind == QLatin1String("same")) {
        QTest::keyClick(text, Qt::Key_Home, Qt::ControlModifier);
        QString letter = QStringLiteral("Q");
        if (kind == QLatin1String("same")) {
            // A different letter each time, or the file would not change.
            if (text->toPlainText().startsWith(letter)) letter = QStringLiteral("R");
            QTest::keyClick(text, Qt::Key_Right, Qt::ShiftModifier);
        }
        QTest::keyClicks(text, letter);
        QPointer<QMainWindow> shown(window);
        waitUntil([shown] { return !shown || shown->windowTitle().endsWith(u'*'); }, [] { next(); });
    } else if (kind == QLatin1String("save")) {
        timed(*window, gesture, [&] { findItem(*window, QStringLiteral("&Save"))->trigger(); },
              [window] { return !window->windowTitle().endsWith(u'*'); });
    } else if (kind == QLatin1String("pause")) {
        next(1000);
    } else {
        say(QStringLiteral("unknown step ") + gesture);
        next();
    }
}

void startDriver()
{
    driver = new Driver;
    driver->steps = qEnvironmentVariable("KORVAN_BENCH_STEPS").split(u',', Qt::SkipEmptyParts);
    driver->clock.start();
    qApp->installEventFilter(driver);
    // The start has shown the file; its first paint and events settle first.
    QTimer::singleShot(1500, step);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)
