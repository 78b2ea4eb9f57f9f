// Every window shows all of its controls and their text whole: with the desktop's fonts at their
// usual size and enlarged as accessibility settings enlarge them, and at any screen scale (the
// suite runs again with QT_SCALE_FACTOR=2).
#include "tools_fixture.h"

#include "everywindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

namespace {

QString describe(const QWidget *w)
{
    QString text;
    if (auto *b = qobject_cast<const QAbstractButton *>(w)) text = b->text();
    else if (auto *l = qobject_cast<const QLabel *>(w)) text = l->text();
    else if (auto *g = qobject_cast<const QGroupBox *>(w)) text = g->title();
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()),
                                             text.left(30).replace(u'\n', u' '));
}

// A control whose own text needs more room than it was given.
bool clipped(const QWidget *w)
{
    const QSize hint = w->minimumSizeHint().isValid() ? w->minimumSizeHint() : w->sizeHint();
    if (auto *b = qobject_cast<const QPushButton *>(w)) {
        // The style's minimum button width is a look, not a need: the text and a small
        // margin on each side must fit.
        QSize need = b->fontMetrics().size(Qt::TextShowMnemonic, b->text()) + QSize(6, 2);
        if (!b->icon().isNull()) need.rwidth() += b->iconSize().width();
        return w->width() < need.width() || w->height() < need.height();
    }
    if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QGroupBox *>(w))
        return w->width() < hint.width() - 1 || w->height() < hint.height() - 1;
    if (auto *l = qobject_cast<const QLabel *>(w)) {
        if (l->text().isEmpty() || !l->pixmap().isNull()) return false;
        if (l->wordWrap()) return w->height() < l->heightForWidth(w->width()) - 1;
        return w->width() < l->sizeHint().width() - 1 || w->height() < l->sizeHint().height() - 1;
    }
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return w->height() < e->fontMetrics().height() + 2;
    return false;
}

// The visible controls of `window` that are cut: outside the window, or too small for their text.
QStringList cutControls(QWidget *window)
{
    QStringList cut;
    const QRect inside = window->rect();
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->isWindow()) continue;
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!inside.contains(r)) cut << describe(w) + QStringLiteral(" reaches outside the window");
        else if (clipped(w)) cut << describe(w) + QStringLiteral(" is too small for its text");
    }
    return cut;
}

// The application font enlarged for one row.
class FontScale {
public:
    explicit FontScale(double factor) : m_saved(QApplication::font())
    {
        QFont f = m_saved;
        f.setPointSizeF(m_saved.pointSizeF() * factor);
        QApplication::setFont(f);
    }
    ~FontScale() { QApplication::setFont(m_saved); }
    FontScale(const FontScale &) = delete;
    FontScale &operator=(const FontScale &) = delete;

private:
    QFont m_saved;
};

}  // namespace

class WindowsWholeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyWindowShowsItsControlsWhole_data();
    void everyWindowShowsItsControlsWhole();
};

void WindowsWholeTest::everyWindowShowsItsControlsWhole_data()
{
    QTest::addColumn<double>("fontFactor");
    QTest::newRow("desktop fonts") << 1.0;
    QTest::newRow("fonts 150 %") << 1.5;
    QTest::newRow("fonts 200 %") << 2.0;
}

void WindowsWholeTest::everyWindowShowsItsControlsWhole()
{
    QFETCH(double, fontFactor);
    FontScale fonts(fontFactor);
    ToolsRun run;
    FEdit &f = run.start();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));

    QStringList faults;
    const QRect screen = f.screen()->availableGeometry();
    testsupport::forEveryWindow(f, QStringLiteral(KORVAN_HELP_SOURCE_DIR), [&](const QString &name, QWidget *w) {
        for (const QString &control : cutControls(w)) faults << name + QStringLiteral(": ") + control;
        if (!screen.contains(w->frameGeometry()))
            faults << name + QStringLiteral(": the window (%1x%2 at %3,%4) reaches past the screen (%5x%6)")
                                 .arg(w->frameGeometry().width()).arg(w->frameGeometry().height())
                                 .arg(w->frameGeometry().x()).arg(w->frameGeometry().y())
                                 .arg(screen.width()).arg(screen.height());
    });
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

QTEST_MAIN(WindowsWholeTest)
#include "windowswhole_test.moc"
