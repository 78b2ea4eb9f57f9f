// The flat button driven by real Qt mouse and key events: hover, press, click, keys, access
// keys, layout, looks and stored properties.

#include "buttoncontrol/fabout.h"
#include "buttoncontrol/ucbrinkel.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Records every event as a short line; a KeyPress handler may drop the key as a host would.
struct Recorder : brinkey::BrinkelEvents {
    // Each event appends one line in order, so a test can compare the whole sequence at once.
    QStringList lines;
    // When set, KeyPress zeroes the key; the Enter test expects the Click to vanish then.
    bool dropKeys = false;

    void Click() override { lines << QStringLiteral("Click"); }
    void DblClick() override { lines << QStringLiteral("DblClick"); }
    void KeyDown(int16_t &code, int16_t &shift) override { lines << QStringLiteral("KeyDown %1 %2").arg(code).arg(shift); }
    void KeyPress(int16_t &keyAscii) override
    {
        lines << QStringLiteral("KeyPress %1").arg(keyAscii);
        // Zeroing keyAscii through the reference is how a host drops the key, and the button then
        // raises no Click.
        if (dropKeys) keyAscii = 0;
    }
    void KeyUp(int16_t &code, int16_t &shift) override { lines << QStringLiteral("KeyUp %1 %2").arg(code).arg(shift); }
    void MouseDown(int16_t &b, int16_t &, float &x, float &y) override
    {
        lines << QStringLiteral("MouseDown %1 %2 %3").arg(b).arg(x).arg(y);
    }
    // Moves leave no line, so the expected lists hold only downs, ups, keys and clicks.
    void MouseMove(int16_t &, int16_t &, float &, float &) override {}
    void MouseUp(int16_t &b, int16_t &, float &, float &) override { lines << QStringLiteral("MouseUp %1").arg(b); }

    // Returns the lines that do not start with prefix; tests use it to drop MouseDown lines, whose
    // coordinates depend on the press point.
    QStringList without(const QString &prefix) const
    {
        QStringList out;
        for (const QString &l : lines)
            if (!l.startsWith(prefix)) out << l;
        return out;
    }
};

// The frame's light and dark edge colours as opaque ARGB: white left and grey right when raised,
// the reverse when sunken.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kGrey = 0xFF808080;

}  // namespace

class BrinkelTest : public QObject {
    Q_OBJECT

private:
    // Owns the top-level window; the button is created as its child, and cleanup deletes the
    // window.
    std::unique_ptr<QWidget> host;
    // Set afresh in each init and nulled in cleanup.
    ucBrinkel *b = nullptr;
    Recorder events;

    // The face is the widget that takes the mouse, key and focus events; it sits 2 pixels inside
    // the control on each side, as the auto-size test's face size of width - 4 by height - 4
    // shows.
    QWidget *face() const { return b->hwnd(); }
    QPoint centre() const { return face()->rect().center(); }
    // A point 40 pixels beyond the face's bottom-right corner, outside the button.
    QPoint outside() const { return QPoint(face()->width() + 40, face()->height() + 40); }
    // Found by object name, so a test can count its timeout ticks.
    QTimer *timer() const { return b->findChild<QTimer *>(QStringLiteral("TimerMouse")); }

    // The cursor goes to `p` of the face and the face hears the move.
    void moveTo(QPoint p)
    {
        // The real cursor moves too, because a hover tick looks at where the cursor actually is,
        // as hoverEndsWhenATickFindsTheCursorAway shows.
        QCursor::setPos(face()->mapToGlobal(p));
        QTest::mouseMove(face(), p);
    }
    void hover()
    {
        moveTo(centre());
        // MouseOver turns true only on a later timer tick, so the check polls.
        QTRY_VERIFY(b->MouseOver());
        QVERIFY(b->frameVisible());
    }
    void focusFace()
    {
        // The window must be active before the face can hold keyboard focus, or key clicks would
        // miss it.
        host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host.get()));
        face()->setFocus();
        QTRY_VERIFY(face()->hasFocus());
    }
    // Grabs the whole control, frame included, in one fixed format so that pixels compare as ARGB
    // values.
    QImage look() { return b->grab().toImage().convertToFormat(QImage::Format_ARGB32); }
    void saveLook(const QString &name)
    {
        const QImage image = look();
        QVERIFY(image.save(QDir::temp().filePath(name)));
        // When the variable names a folder, a copy enlarged three times is written there as well;
        // otherwise only the temporary-folder copy is made.
        const QString shots = qEnvironmentVariable("KORVAN_SCREENSHOT_DIR");
        if (!shots.isEmpty()) QVERIFY(image.scaled(image.size() * 3).save(QDir(shots).filePath(name)));
    }

private Q_SLOTS:
    // Runs before every test: a fresh button captioned Open, 90 by 28 pixels, at (20,20) in a 320
    // by 200 window. The sizes go in the control's own units, which are pixels times PixelX or
    // PixelY.
    void init()
    {
        host = std::make_unique<QWidget>();
        host->resize(320, 200);
        b = new ucBrinkel(host.get());
        b->move(20, 20);
        b->setEvents(&events);
        b->setWidth(90 * b->PixelX());
        b->setHeight(28 * b->PixelY());
        b->setCaption(QStringLiteral("Open"));
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        // Park the cursor away from the button.
        QCursor::setPos(host->mapToGlobal(QPoint(300, 190)));
        // Lets the show and the cursor move deliver their events, so that clearing the recorder
        // afterwards leaves each test with an empty list.
        QCoreApplication::processEvents();
        events.lines.clear();
        events.dropKeys = false;
    }
    void cleanup()
    {
        // Deleting the window takes the button with it; b is nulled so that no test sees a
        // dangling pointer.
        host.reset();
        b = nullptr;
    }

    // A press held while leaving the button still clicks on release outside, because the press
    // keeps the mouse captured.
    void hoverThenPressOutsideAndReleaseClicks()
    {
        hover();
        QTest::mousePress(face(), Qt::LeftButton, {}, centre());
        QVERIFY(b->ButtonDown());
        QVERIFY(b->frameSunken());
        // While sunken the caption is offset by 1; after the release it is back to 0.
        QCOMPARE(b->captionOffset(), 1);
        // Out of the button with the button held: the capture keeps it hovered tick after tick.
        QSignalSpy ticks(timer(), &QTimer::timeout);
        moveTo(outside());
        // Waiting for two ticks with the cursor outside shows that MouseOver is held throughout
        // the capture, not just seen on a single tick.
        QTRY_VERIFY(ticks.count() >= 2);
        QVERIFY(b->MouseOver());
        QTest::mouseRelease(face(), Qt::LeftButton, {}, outside());
        // With the MouseDown line removed, the rest must be exactly Click and then MouseUp 1, in
        // that order.
        QCOMPARE(events.without(QStringLiteral("MouseDown")),
                 QStringList({QStringLiteral("Click"), QStringLiteral("MouseUp 1")}));
        QVERIFY(!b->frameVisible());
        QVERIFY(!b->MouseOver());
        QCOMPARE(b->captionOffset(), 0);
        // The next tick finds the cursor away and stops the timer.
        QTRY_VERIFY(!b->hoverTimerActive());
    }

    // The move starts the hover timer but sets no hover before a tick, and the real cursor stays
    // parked outside; a press and release at once then give only MouseDown and MouseUp.
    void pressAndReleaseBeforeTheFirstTickDoNotClick()
    {
        QTest::mouseMove(face(), centre());
        QVERIFY(b->hoverTimerActive());
        QTest::mousePress(face(), Qt::LeftButton, {}, QPoint(5, 6));
        QTest::mouseRelease(face(), Qt::LeftButton, {}, QPoint(5, 6));
        // A press at face point (5,6) is reported as (7,8) in the control's units: the 2-pixel
        // inset is added, then scaled by PixelX and PixelY.
        const QString down = QStringLiteral("MouseDown 1 %1 %2").arg(7 * b->PixelX()).arg(8 * b->PixelY());
        QCOMPARE(events.lines, QStringList({down, QStringLiteral("MouseUp 1")}));
    }

    // classic is the button number the events report: 2 for right and 4 for middle, while the left
    // button reports 1 elsewhere.
    void otherButtonsNeitherSinkNorClick_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("classic");
        QTest::newRow("right") << Qt::RightButton << 2;
        QTest::newRow("middle") << Qt::MiddleButton << 4;
    }
    void otherButtonsNeitherSinkNorClick()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, classic);
        hover();
        QTest::mousePress(face(), button, {}, centre());
        QVERIFY(!b->ButtonDown());
        QVERIFY(!b->frameSunken());
        QCOMPARE(b->captionOffset(), 0);
        QTest::mouseRelease(face(), button, {}, centre());
        QCOMPARE(events.without(QStringLiteral("MouseDown")), QStringList({QStringLiteral("MouseUp %1").arg(classic)}));
        // Only the first two words are compared, which leaves out the press coordinates.
        QCOMPARE(events.lines.first().section(u' ', 0, 1), QStringLiteral("MouseDown %1").arg(classic));
    }

    // Enter raises KeyDown 13 and KeyPress 13, then Click before KeyUp; if the host zeroes
    // KeyAscii in KeyPress, no Click is raised.
    void enterClicksUnlessTheHostDropsIt_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("kept") << false
                              << QStringList({"KeyDown 13 0", "KeyPress 13", "Click", "KeyUp 13 0"});
        QTest::newRow("KeyAscii = 0") << true << QStringList({"KeyDown 13 0", "KeyPress 13", "KeyUp 13 0"});
    }
    void enterClicksUnlessTheHostDropsIt()
    {
        QFETCH(bool, drop);
        QFETCH(QStringList, expected);
        // Keys go to the focused face, so focus comes first; the clear then drops whatever events
        // focusing raised.
        focusFace();
        events.lines.clear();
        events.dropKeys = drop;
        QTest::keyClick(face(), Qt::Key_Return);
        QCOMPARE(events.lines, expected);
    }

    // Alt with the access letter clicks after the letter's KeyUp and raises no KeyPress. Alt+Shift
    // and the bare letter do not click, and the bare letter raises KeyPress 111. The shift values
    // add up: Shift 1, Alt 4, both together 5.
    void accessKeyClicksWithAltAlone_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QStringList>("expected");
        // The modifier keys are keys of their own (Shift 16, Alt 18), pressed first, released last.
        QTest::newRow("Alt+O") << Qt::KeyboardModifiers(Qt::AltModifier)
                               << QStringList({"KeyDown 18 4", "KeyDown 79 4", "KeyUp 79 4", "Click", "KeyUp 18 0"});
        QTest::newRow("Alt+Shift+O") << (Qt::AltModifier | Qt::ShiftModifier)
                                     << QStringList({"KeyDown 16 1", "KeyDown 18 5", "KeyDown 79 5", "KeyUp 79 5",
                                                     "KeyUp 18 1", "KeyUp 16 0"});
        QTest::newRow("O") << Qt::KeyboardModifiers() << QStringList({"KeyDown 79 0", "KeyPress 111", "KeyUp 79 0"});
    }
    void accessKeyClicksWithAltAlone()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QStringList, expected);
        b->setCaption(QStringLiteral("&Open"));
        // The access key code is the upper-case letter's code, 79 for O.
        QCOMPARE(b->AccessKeyCode(), 79);
        // captionLook splits the shown caption around the access letter: nothing before it, then
        // "O", then "pen".
        const auto &c = b->captionLook();
        QVERIFY(c.shown);
        QCOMPARE(c.before, QString());
        QCOMPARE(c.access, QStringLiteral("O"));
        QCOMPARE(c.after, QStringLiteral("pen"));
        focusFace();
        events.lines.clear();
        QTest::keyClick(face(), Qt::Key_O, modifiers);
        QCOMPARE(events.lines, expected);
    }

    // Captions lose their outer blanks, and an all-blank one is stored empty and drawn as nothing.
    // The access letter is the one after the first ampersand: "A&b&c" gives b with code 66, and
    // lower-case n gives 78. A trailing ampersand gives no access key.
    void captionsAreTrimmedAndSplitAtTheFirstAmpersand_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("access");
        QTest::addColumn<int>("keyCode");
        QTest::newRow("blanks") << "   " << "" << false << "" << 0;
        QTest::newRow("padded") << "  Save  " << "Save" << true << "" << 0;
        QTest::newRow("lower access") << "Fi&nd" << "Fi&nd" << true << "n" << 78;
        QTest::newRow("two ampersands") << "A&b&c" << "A&b&c" << true << "b" << 66;
        QTest::newRow("last ampersand") << "Stop&" << "Stop&" << true << "" << 0;
    }
    void captionsAreTrimmedAndSplitAtTheFirstAmpersand()
    {
        QFETCH(QString, caption);
        QFETCH(QString, stored);
        QFETCH(bool, shown);
        QFETCH(QString, access);
        QFETCH(int, keyCode);
        b->setCaption(caption);
        QCOMPARE(b->Caption(), stored);
        QCOMPARE(b->captionLook().shown, shown);
        QCOMPARE(b->captionLook().access, access);
        QCOMPARE(b->AccessKeyCode(), keyCode);
        if (!shown) {
            // Nothing drawn: the face is its background colour everywhere.
            const QImage face = b->hwnd()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < face.height(); ++y)
                for (int x = 0; x < face.width(); ++x)
                    QCOMPARE(QColor(face.pixel(x, y)), b->backQColor());
        }
    }

    // Disabling a hovered button keeps the sunken frame and stops the timer. Later moves do not
    // restart the timer, and presses raise no events at all. Enabling the button again clears the
    // frame.
    void disablingWhileHoveredKeepsTheSunkenFrameAndStopsHover()
    {
        hover();
        b->setEnabled(false);
        QVERIFY(b->frameVisible());
        QVERIFY(b->frameSunken());
        QVERIFY(!b->hoverTimerActive());
        moveTo(centre() + QPoint(1, 0));
        QVERIFY(!b->hoverTimerActive());
        QTest::mousePress(face(), Qt::LeftButton, {}, centre());
        QTest::mouseRelease(face(), Qt::LeftButton, {}, centre());
        QVERIFY(events.lines.isEmpty());
        b->setEnabled(true);
        QVERIFY(!b->frameVisible());
        QVERIFY(!b->frameSunken());
    }

    // The cursor moves with no mouse event sent to the face, so only a timer tick can notice that
    // it left and end the hover.
    void hoverEndsWhenATickFindsTheCursorAway()
    {
        hover();
        QCursor::setPos(host->mapToGlobal(QPoint(300, 190)));
        QTRY_VERIFY(!b->hoverTimerActive());
        QVERIFY(!b->MouseOver());
        QVERIFY(!b->frameVisible());
    }

    // Style 0 sizes the button to its caption alone; style 1 stacks the picture above the caption,
    // as the expected sizes below compute.
    void autoSizeFitsCaptionAndPicture_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("picture");
        QTest::newRow("standard") << 0 << "&Open" << QSize();
        QTest::newRow("caption wider than picture") << 1 << "Find next" << QSize(16, 16);
        QTest::newRow("picture wider than caption") << 1 << "Go" << QSize(200, 16);
        QTest::newRow("picture without caption") << 1 << "" << QSize(24, 20);
    }
    void autoSizeFitsCaptionAndPicture()
    {
        QFETCH(int, style);
        QFETCH(QString, caption);
        QFETCH(QSize, picture);
        const QFontMetrics fm(b->Font());
        const int heightBefore = b->height();
        brinkey::StyleType st = brinkey::StyleType(style);
        b->setStyle(st);
        if (picture.isValid()) {
            QPixmap pix(picture);
            pix.fill(Qt::blue);
            b->setPicture(pix);
        }
        b->setCaption(caption);
        b->setAutoSize(true);
        // t is the caption's width with one "x" of padding on each side; a standard button is t +
        // 4 wide and keeps its height.
        const int t = fm.horizontalAdvance(QLatin1Char('x') + caption + QLatin1Char('x'));
        int w = t + 4;
        int h = heightBefore;
        if (style == 1) {
            // For style 1 the width is picture + 6 or t, whichever is wider, and picture + 6 when
            // there is no caption, plus 4. With a 200-wide picture and "Go", that is 206 + 4 = 210
            // whenever the text is narrower. Without a caption the height is picture + 6 + 4, so
            // 20 gives 30; with a caption the font height is added and the extra is 8 + 4.
            w = (caption.isEmpty() || picture.width() + 6 >= t ? picture.width() + 6 : t) + 4;
            h = caption.isEmpty() ? picture.height() + 6 + 4 : picture.height() + fm.height() + 8 + 4;
        }
        QCOMPARE(b->width(), w);
        QCOMPARE(b->height(), h);
        // Width and Height give the same size in the control's units.
        QCOMPARE(b->Width(), w * b->PixelX());
        QCOMPARE(b->Height(), h * b->PixelY());
        // The face is the control less the 2-pixel inset on each side.
        QCOMPARE(b->hwnd()->size(), QSize(w - 4, h - 4));
        // Off again: the size stays what the contents asked for.
        b->setAutoSize(false);
        QCOMPARE(b->width(), w);
    }

    // Samples the left and right edge pixels of row 5 in each state. Idle shows the back colour on
    // both edges. Hovered shows white then grey. Pressed and disabled both show grey then white.
    void framesFollowTheColourTables()
    {
        b->setBackColor(0xC0C0C0);
        b->setCaption(QStringLiteral("&Open"));
        // Idle means unfocused too: the focused button shows its frame.
        face()->clearFocus();
        const auto edges = [this] {
            const QImage i = look();
            return std::pair<QRgb, QRgb>(i.pixel(0, 5), i.pixel(i.width() - 1, 5));
        };
        const QRgb back = QColor(0xC0, 0xC0, 0xC0).rgb();
        QCOMPARE(edges(), std::make_pair(back, back));
        saveLook(QStringLiteral("button-idle.png"));
        hover();
        QCOMPARE(edges(), std::make_pair(kWhite, kGrey));
        saveLook(QStringLiteral("button-hovered.png"));
        QTest::mousePress(face(), Qt::LeftButton, {}, centre());
        QCOMPARE(edges(), std::make_pair(kGrey, kWhite));
        saveLook(QStringLiteral("button-pressed.png"));
        QTest::mouseRelease(face(), Qt::LeftButton, {}, centre());
        b->setEnabled(false);
        QCOMPARE(edges(), std::make_pair(kGrey, kWhite));
        saveLook(QStringLiteral("button-disabled.png"));
    }

    // WriteProperties stores only the values that differ from their defaults, except Width and
    // Height, which an untouched captionless button writes as well; names come back in a fixed
    // order.
    void propertiesPersistAgainstTheirDefaults()
    {
        const QFont ambient = QApplication::font();
        // The font is set to the ambient one, so it matches the default and is not written.
        b->setFont(ambient);
        brinkey::PropertyBag fresh;
        b->setCaption(QString());
        b->WriteProperties(fresh, ambient);
        QCOMPARE(fresh.names(), QStringList({"Width", "Height"}));

        b->setCaption(QStringLiteral("&Save"));
        b->setEnabled(false);
        b->setForeColor(0x0000FF);
        b->setToolTipText(QStringLiteral("Save the file"));
        QFont bold = ambient;
        bold.setBold(true);
        b->setFont(bold);
        brinkey::PropertyBag bag;
        b->WriteProperties(bag, ambient);
        QCOMPARE(bag.names(), QStringList({"Enabled", "Font", "ForeColor", "ToolTipText", "Caption", "Width", "Height"}));

        // A second button reads the bag after a round trip through bytes. BackColor was never
        // written, so it comes back as the default.
        ucBrinkel copy(host.get());
        copy.ReadProperties(brinkey::PropertyBag::fromBytes(bag.toBytes()), ambient);
        QCOMPARE(copy.Caption(), QStringLiteral("&Save"));
        QVERIFY(!copy.Enabled());
        // Read as disabled, the copy shows the sunken frame, just as a button disabled at run time
        // does.
        QVERIFY(copy.frameVisible() && copy.frameSunken());
        QCOMPARE(copy.ForeColor(), 0x0000FFu);
        QCOMPARE(copy.BackColor(), copy.DefaultBackColor());
        QVERIFY(copy.Font().bold());
        QCOMPARE(copy.ToolTipText(), QStringLiteral("Save the file"));
        QCOMPARE(copy.hwnd()->toolTip(), QStringLiteral("Save the file"));
        QCOMPARE(copy.Width(), b->Width());
        QCOMPARE(copy.Height(), b->Height());
        QCOMPARE(copy.AccessKeyCode(), int('S'));
        // A damaged stored form reads as empty: every property takes its default.
        QCOMPARE(brinkey::PropertyBag::fromBytes("not a bag").names(), QStringList());
    }

    // A graphical button built only from stored properties: its picture surface is shown at its
    // own size, centred in the face, and moves by one each way while pressed.
    void aGraphicalButtonLoadsWithItsPictureCentred()
    {
        QPixmap pix(16, 16);
        pix.fill(Qt::red);
        brinkey::PropertyBag bag;
        bag.WriteProperty(QStringLiteral("Style"), 1);
        bag.WriteProperty(QStringLiteral("Picture"), pix.toImage());
        bag.WriteProperty(QStringLiteral("Width"), 40 * b->PixelX());
        bag.WriteProperty(QStringLiteral("Height"), 30 * b->PixelY());
        // A 40 by 30 control has a face of 36 by 26, so a 16 by 16 picture sits at ((36-16)/2,
        // (26-16)/2) = (10,5).
        ucBrinkel g(host.get());
        g.ReadProperties(bag, QApplication::font());
        QWidget *img = g.pictureSurface();
        QVERIFY(!img->isHidden());
        QCOMPARE(img->size(), QSize(16, 16));
        // Face 36 x 26: centred both ways without a caption.
        QCOMPARE(img->pos(), QPoint(10, 5));
        QCOMPARE(g.hwnd()->focusPolicy(), Qt::ClickFocus);
        Recorder r;
        g.setEvents(&r);
        QTest::mousePress(img, Qt::LeftButton, {}, QPoint(1, 1));
        QCOMPARE(img->pos(), QPoint(11, 6));
        // Picture events are in the control's coordinates: + the picture's place + the inset.
        QCOMPARE(r.lines.first(), QStringLiteral("MouseDown 1 %1 %2").arg(13 * g.PixelX()).arg(8 * g.PixelY()));
        QTest::mouseRelease(img, Qt::LeftButton, {}, QPoint(1, 1));
        QCOMPARE(img->pos(), QPoint(10, 5));
    }

    // In design mode InitProperties captions the button with its name in brackets. Giving it a
    // picture makes the style Graphical, and removing the picture makes it Standard again.
    void aDesignedButtonShowsItsName()
    {
        b->setDesignMode(true);
        b->InitProperties(QStringLiteral("ucTool"), QApplication::font());
        QCOMPARE(b->Caption(), QStringLiteral("[ucTool]"));
        QCOMPARE(b->Style(), brinkey::Standard);
        QPixmap pix(8, 8);
        pix.fill(Qt::green);
        b->setPicture(pix);
        QCOMPARE(b->Style(), brinkey::Graphical);
        b->setPicture(QPixmap());
        QCOMPARE(b->Style(), brinkey::Standard);
    }

    // A second About call must not open a second box: exactly one visible About box is counted
    // among the top-level widgets.
    void aboutShowsOneBox()
    {
        b->About();
        b->About();
        int shown = 0;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<fabout *>(w); box && box->isVisible()) {
                ++shown;
                QCOMPARE(box->windowTitle(), QStringLiteral("About"));
                // The editor's text rules: a line break, the title and version, the rights line.
                const QString text = box->findChild<QLabel *>(QStringLiteral("lblAbout"))->text();
                QVERIFY2(text.startsWith(QStringLiteral("\nBrinkel custom control  -  version 6.0\n")), qPrintable(text));
                QVERIFY2(text.contains(fabout::rightsYears()), qPrintable(text));
                QVERIFY(!box->findChild<QLabel *>(QStringLiteral("imgIcon"))->pixmap().isNull());
            }
        }
        QCOMPARE(shown, 1);
    }

    // A click on an address line closes the box and opens the address.
    void aboutAddressLinesOpen()
    {
        // Static, so the lambda can append to it without a capture; it is cleared because a static
        // outlives a single test.
        static QStringList opened;
        opened.clear();
        // The opener records the address instead of opening it, and returning true reports
        // success; it is put back to null after the loop.
        fabout::setAddressOpener([](const QString &address) {
            opened << address;
            return true;
        });
        // Each address label is clicked in a fresh box. The first address opened must be a mailto
        // one and the second must not.
        for (const char *line : {"lblmailto", "lblweb"}) {
            b->About();
            fabout *box = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *f = qobject_cast<fabout *>(w); f && f->isVisible()) box = f;
            QVERIFY(box);
            QLabel *label = box->findChild<QLabel *>(QString::fromLatin1(line));
            QTest::mouseClick(label, Qt::LeftButton);
            QVERIFY(!box->isVisible());
        }
        fabout::setAddressOpener(nullptr);
        QCOMPARE(opened.size(), 2);
        QVERIFY(opened[0].startsWith(QStringLiteral("mailto:")));
        QVERIFY(!opened[1].startsWith(QStringLiteral("mailto:")));
    }

    // What assistive technology reads: a push button named by its caption as shown, else by its
    // tool tip, with the access key; the face (where the focus goes) reads as the same button.
    void accessibleNameAndRole()
    {
        // The name is the shown caption, with the ampersand dropped and blanks trimmed, or else
        // the trimmed tip. A tip that serves as the name, or that equals it, gives no description.
        // The accelerator is Alt plus the upper-case access letter.
        const struct {
            QString caption, tip, name, description, accelerator;
        } cases[] = {
            {QString(), QStringLiteral(" Toggle file 1/2 "), QStringLiteral("Toggle file 1/2"), QString(), QString()},
            {QStringLiteral("&Open"), QStringLiteral("Open a file"), QStringLiteral("Open"),
             QStringLiteral("Open a file"), QStringLiteral("Alt+O")},
            {QStringLiteral("Save &"), QString(), QStringLiteral("Save"), QString(), QString()},
            {QStringLiteral("Fi&nd"), QStringLiteral("Find"), QStringLiteral("Find"), QString(), QStringLiteral("Alt+N")},
        };
        for (const auto &c : cases) {
            b->setCaption(c.caption);
            b->setToolTipText(c.tip);
            // The control and its face must give the same answers.
            for (QObject *o : {static_cast<QObject *>(b), static_cast<QObject *>(face())}) {
                QAccessibleInterface *a = QAccessible::queryAccessibleInterface(o);
                QVERIFY(a);
                QCOMPARE(a->role(), QAccessible::Button);
                QCOMPARE(a->text(QAccessible::Name), c.name);
                QCOMPARE(a->text(QAccessible::Description), c.description);
                QCOMPARE(a->text(QAccessible::Accelerator), c.accelerator);
                // The surfaces are the button's own drawing, not parts of it.
                QCOMPARE(a->childCount(), 0);
                QCOMPARE(a->rect().size(), b->size());
            }
        }
    }

    // Its states follow the button, and its press action clicks it unless it is disabled.
    void accessibleStatesAndPressAction()
    {
        // The accessible press action raises Click just as a real click does. The pressed state
        // follows the mouse, and focus on the face reports the control as focused too.
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(b);
        QVERIFY(a && a->actionInterface());
        QAccessibleActionInterface *actions = a->actionInterface();
        QVERIFY(!a->state().disabled);
        QVERIFY(a->state().focusable);
        QVERIFY(!a->state().pressed);
        QVERIFY(!a->state().checkable);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(events.lines, QStringList(QStringLiteral("Click")));

        QTest::mousePress(face(), Qt::LeftButton, {}, centre());
        QVERIFY(a->state().pressed);
        QTest::mouseRelease(face(), Qt::LeftButton, {}, centre());
        QVERIFY(!a->state().pressed);

        focusFace();
        QVERIFY(a->state().focused);
        QVERIFY(QAccessible::queryAccessibleInterface(face())->state().focused);

        // Disabled, the button is no longer focusable and offers no actions, and a press action
        // raises nothing.
        b->setEnabled(false);
        QVERIFY(a->state().disabled);
        QVERIFY(!a->state().focusable);
        QVERIFY(actions->actionNames().isEmpty());
        events.lines.clear();
        actions->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(events.lines.isEmpty());
    }
};

// QTEST_MAIN creates the application object and runs each private slot as a test, with init before
// and cleanup after it; a _data slot supplies rows to the slot of the same name.
QTEST_MAIN(BrinkelTest)
#include "brinkel_test.moc"
