// How text looks: bold, italic and alignment of the RTF selection with the RTF they write and the
// changed mark they leave, the character dialog in each mode (answered through the asker), and
// the three sizes of the BINARY window.
#include "dialogs/dialogasker.h"
#include "editor/fedit.h"
#include "editor/formatcommands.h"
#include "state/state.h"
#include "platform/core/asker.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "tests/support/editorrun.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFontDialog>
#include <QPushButton>
#include <QTimer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QtTest>

using platform::Answer;
using platform::MsgAnswer;
using platform::Question;

namespace {

const QString kTitle = QStringLiteral("Choose a character Font");

struct Run : testsupport::EditorRun {
    explicit Run(int mode = ModeRtf)
    {
        start();
        f().SetReadMode(mode);
    }

    platform::RichTextBox &win() { return *f().WinBin[State().CurFile]; }

    // Text in the rich window, a part of it selected, and the file counted unchanged.
    void setRtfText(const QString &text, int64_t start, int64_t length)
    {
        win().setText(text);
        win().setSelStart(start);
        win().setSelLength(length);
        f().setFlagChanged(State().CurFile, false);
    }

    QString rtf() { return QString::fromLatin1(win().TextRTF()); }

    // Queues an Ok answer whose value is the QFont alone, the shape used for a TEXT-mode font
    // question; the next question asked takes it.
    void answerFont(const QFont &font) { asker.push(Answer{MsgAnswer::Ok, {}, QVariant::fromValue(font)}); }
    void answerFontAndColor(const QFont &font, const QColor &color)
    {
        // The RTF shape of an Ok answer: a map holding the chosen font under "font" and the colour
        // under "color".
        asker.push(Answer{MsgAnswer::Ok, {}, QVariantMap{{QStringLiteral("font"), font}, {QStringLiteral("color"), color}}});
    }

    // Keeps only the questions of type Font, so the counts of one and two in the tests are not
    // thrown off by other questions the asker records.
    std::vector<Question> fontQuestions()
    {
        std::vector<Question> found;
        for (const Question &q : asker.questions())
            if (q.type == Question::Type::Font) found.push_back(q);
        return found;
    }
};

// A family this machine has, other than `not_`.
QString installedFamily(const QString &not_ = {})
{
    // The first family that is not `not_` and not private, or an empty string when there is none.
    // Callers pass the window's own family so the applied name is visibly different.
    for (const QString &family : QFontDatabase::families())
        if (family != not_ && !QFontDatabase::isPrivateFamily(family)) return family;
    return {};
}

}  // namespace

class FormatCommandsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A true row drives the bold command, a false row the italic one, through the same test body.
    void boldAndItalicToggleTheSelection_data()
    {
        QTest::addColumn<bool>("bold");
        QTest::addRow("bold") << true;
        QTest::addRow("italic") << false;
    }

    void boldAndItalicToggleTheSelection()
    {
        QFETCH(bool, bold);
        Run run;
        // The action, the RTF control word and the getter are all picked from `bold`, so one body
        // checks both commands.
        QAction *item = bold ? run.f().mnuBold : run.f().mnuItalic;
        const QString control = bold ? QStringLiteral("\\b") : QStringLiteral("\\i");
        const auto state = [&] { return bold ? run.win().SelBold() : run.win().SelItalic(); };
        run.setRtfText(QStringLiteral("hello world"), 0, 5);
        // The action starts unchecked, so the trigger below toggles it to checked and the
        // selection becomes bold or italic.
        item->setChecked(false);
        item->trigger();
        QVERIFY(item->isChecked());
        QCOMPARE(state(), std::optional<bool>(true));
        // The control word on its own, not as the start of another word nor switched off.
        const QRegularExpression on(QRegularExpression::escape(control) + QStringLiteral("[ \\\\{]"));
        // The RTF text is passed as the failure message so a miss shows what was written.
        QVERIFY2(run.rtf().contains(on), qPrintable(run.rtf()));
        // The rich window's change marks the file.
        QVERIFY(run.f().FlagChanged(0));
        // The rest of the text is untouched.
        run.win().setSelStart(6);
        run.win().setSelLength(5);
        QCOMPARE(state(), std::optional<bool>(false));

        // Second pass: the same first word is selected again and the flag is cleared, so the
        // trigger must uncheck the item, remove the control word and mark the file again.
        run.win().setSelStart(0);
        run.win().setSelLength(5);
        run.f().setFlagChanged(0, false);
        item->trigger();
        QVERIFY(!item->isChecked());
        QCOMPARE(state(), std::optional<bool>(false));
        QVERIFY2(!run.rtf().contains(on), qPrintable(run.rtf()));
        QVERIFY(run.f().FlagChanged(0));
    }

    void boldOutsideRtfIsRefused()
    {
        Run run(ModeBinary);
        run.win().setText(QStringLiteral("abc"));
        run.win().setSelLength(3);
        // Snapshot of the beep count; each of the two commands below, called directly rather than
        // through their menu items, must beep once in BINARY mode, giving `beeps + 2`.
        const int beeps = platform::beepCount();
        mnuBold_Click();
        mnuAlignItem_Click(2);
        QCOMPARE(platform::beepCount(), beeps + 2);
        // value_or(true) makes an unknown state fail too: this passes only when SelBold reports a
        // definite false.
        QVERIFY(!run.win().SelBold().value_or(true));
    }

    // Index 0 has an empty control word, so for To Left only the alignment and the checked items
    // are compared, not the RTF text.
    void alignmentMarksTheFile_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("control");
        QTest::addRow("To Left") << 0 << QString();
        QTest::addRow("To Right") << 1 << QStringLiteral("\\qr");
        QTest::addRow("Centered") << 2 << QStringLiteral("\\qc");
    }

    void alignmentMarksTheFile()
    {
        QFETCH(int, index);
        QFETCH(QString, control);
        Run run;
        // The selection covers "fir" in the first paragraph; position 8, used at the end, lies
        // inside "second" whether the line break counts as one character or two.
        run.setRtfText(QStringLiteral("first\r\nsecond"), 0, 3);
        // Twice: the second time nothing moves, and the file is marked all the same.
        for (int round = 0; round < 2; ++round) {
            run.f().setFlagChanged(0, false);
            run.f().mnuAlignItem[index]->trigger();
            QCOMPARE(run.win().SelAlignment(), std::optional<int>(index));
            QVERIFY(run.f().FlagChanged(0));
            // The three items behave as a group: after each trigger exactly the chosen one is
            // checked.
            for (int i = 0; i < 3; ++i) QCOMPARE(run.f().mnuAlignItem[i]->isChecked(), i == index);
        }
        if (!control.isEmpty()) QVERIFY2(run.rtf().contains(control), qPrintable(run.rtf()));
        // Only the selected paragraph.
        run.win().setSelStart(8);
        QCOMPARE(run.win().SelAlignment(), std::optional<int>(0));
    }

    // Each size is tried twice, once with the file already changed and once unchanged, so the test
    // can show that the size leaves the mark as it was.
    void binarySizes_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("changed");
        for (bool changed : {false, true}) {
            QTest::addRow("Small %d", changed) << 0 << 10.0 << changed;
            QTest::addRow("Middle %d", changed) << 1 << 14.0 << changed;
            QTest::addRow("Large %d", changed) << 2 << 18.0 << changed;
        }
    }

    void binarySizes()
    {
        QFETCH(int, index);
        QFETCH(double, size);
        QFETCH(bool, changed);
        Run run(ModeBinary);
        run.win().setText(QStringLiteral("bytes"));
        run.win().setSelLength(2);
        // Preset so the final check can show that the size neither sets nor clears the changed
        // mark.
        run.f().setFlagChanged(0, changed);
        QVERIFY(run.f().mnuFontDim[index]->isEnabled());
        run.f().mnuFontDim[index]->trigger();
        // A size applies in three places at once: the window font, the selection's font size and
        // BINSize; GetFontDimSize reports the same value as a float.
        QCOMPARE(run.win().font().pointSizeF(), size);
        QCOMPARE(run.win().SelFontSize(), std::optional<double>(size));
        QCOMPARE(double(run.f().BINSize), size);
        for (int i = 0; i < 3; ++i) QCOMPARE(run.f().mnuFontDim[i]->isChecked(), i == index);
        QCOMPARE(run.f().GetFontDimSize(), float(size));
        QCOMPARE(run.f().FlagChanged(0), changed);
        QCOMPARE(run.win().Text(), QStringLiteral("bytes"));
    }

    // BINSize picks the item: 10 gives Small, 12 and 14 Middle, 20 Large. With BINSize 0 the text
    // font size is used, so 16 gives Large; when that is 0 too, Small is checked and FontSize
    // becomes 10.
    void checkFontDimPicksTheItem_data()
    {
        QTest::addColumn<double>("binSize");
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<int>("item");
        QTest::addColumn<double>("fontSizeAfter");
        QTest::addRow("10 Small") << 10.0 << 12.0 << 0 << 12.0;
        QTest::addRow("12 Middle") << 12.0 << 12.0 << 1 << 12.0;
        QTest::addRow("14 Middle") << 14.0 << 12.0 << 1 << 12.0;
        QTest::addRow("20 Large") << 20.0 << 12.0 << 2 << 12.0;
        QTest::addRow("unset takes the text font") << 0.0 << 16.0 << 2 << 16.0;
        QTest::addRow("no text font size is 10") << 0.0 << 0.0 << 0 << 10.0;
    }

    void checkFontDimPicksTheItem()
    {
        QFETCH(double, binSize);
        QFETCH(double, fontSize);
        QFETCH(int, item);
        QFETCH(double, fontSizeAfter);
        Run run(ModeText);
        run.f().BINSize = float(binSize);
        State().Settings.FontSize = fontSize;
        // Called directly, with no dialog or menu involved, so only the two inputs set above
        // decide the checked item.
        run.f().CkeckFontDim();
        for (int i = 0; i < 3; ++i) QCOMPARE(run.f().mnuFontDim[i]->isChecked(), i == item);
        QCOMPARE(State().Settings.FontSize, fontSizeAfter);
    }

    void textModeDialogSetsTheTextFont()
    {
        Run run(ModeText);
        const QString family = installedFamily();
        QVERIFY(!family.isEmpty());
        QFont chosen(family);
        chosen.setPointSize(15);
        chosen.setBold(true);
        chosen.setItalic(true);
        run.answerFont(chosen);
        run.f().mnuFont->trigger();
        const auto q = run.fontQuestions();
        QCOMPARE(int(q.size()), 1);
        QCOMPARE(q[0].title, kTitle);
        // A TEXT-mode question carries no colour, only a font.
        QVERIFY(!q[0].extra.contains(QStringLiteral("color")));
        const Settings &t = State().Settings;
        QCOMPARE(t.FontName, family);
        QCOMPARE(t.FontSize, 15.0);
        QVERIFY(t.FontBold);
        QVERIFY(t.FontItalic);
        // The chosen font reaches both text windows and FormFont, not only the settings.
        for (const QFont &font : {run.f().WinTxt[0]->font(), run.f().WinTxt[1]->font(), run.f().FormFont}) {
            QCOMPARE(font.family(), family);
            QCOMPARE(font.pointSizeF(), 15.0);
            QVERIFY(font.bold());
            QVERIFY(font.italic());
        }
        // OpenResult is 1 after an accepted dialog; the cancel and BINARY tests expect 0.
        QCOMPARE(State().OpenResult, 1);
        // The text font is no change of the file.
        QVERIFY(!run.f().FlagChanged(0));
        QVERIFY(!State().LockEvents);
    }

    // The dialog names the family this machine shows for a font it does not have.
    void aMissingFontStartsOnItsSubstitute()
    {
        Run run(ModeText);
        // A family that does not exist, so the dialog's starting family must be whatever QFontInfo
        // resolves it to, while the stored name stays as typed after the cancel.
        State().Settings.FontName = QStringLiteral("No Such Font Korvan");
        State().Settings.FontSize = 11;
        run.asker.pushButton(MsgAnswer::Cancel);
        run.f().mnuFont->trigger();
        const auto q = run.fontQuestions();
        QCOMPARE(int(q.size()), 1);
        const QFont start = q[0].extra.value(QStringLiteral("font")).value<QFont>();
        QCOMPARE(start.family(), QFontInfo(QFont(QStringLiteral("No Such Font Korvan"))).family());
        QVERIFY(!start.family().isEmpty());
        QCOMPARE(start.pointSize(), 11);
        QCOMPARE(State().OpenResult, 0);
        QCOMPARE(State().Settings.FontName, QStringLiteral("No Such Font Korvan"));
    }

    void binaryModeShowsNoDialog()
    {
        Run run(ModeBinary);
        // Preset to 1 so that the reset to 0 by the refused dialog is visible.
        State().OpenResult = 1;
        QVERIFY(!ChooseCharacterFont());
        mnuFont_Click();
        QVERIFY(run.fontQuestions().empty());
        QCOMPARE(State().OpenResult, 0);
    }

    void rtfDialogAppliesFontEffectsAndColour_data()
    {
        QTest::addColumn<bool>("fromTools");
        QTest::addRow("Edit, Character...") << false;
        QTest::addRow("Tools, Character...") << true;
    }

    void rtfDialogAppliesFontEffectsAndColour()
    {
        QFETCH(bool, fromTools);
        Run run;
        run.setRtfText(QStringLiteral("hello world"), 6, 5);
        // A family other than the window's own, so the applied name differs from what the text
        // had.
        const QString family = installedFamily(run.win().font().family());
        QFont chosen(family);
        chosen.setPointSize(16);
        chosen.setUnderline(true);
        chosen.setStrikeOut(true);
        chosen.setBold(true);
        run.answerFontAndColor(chosen, QColor(255, 0, 0));
        if (fromTools) {
            // Emitting the Tools menu's aboutToShow runs what that menu does on opening before its
            // font item is triggered, as when a user opens the menu; the question must still offer
            // effects.
            Q_EMIT run.f().wTools->aboutToShow();
            run.f().mnuFont->trigger();
        } else {
            mnuFontRtf_Click();
        }
        const auto q = run.fontQuestions();
        QCOMPARE(int(q.size()), 1);
        QCOMPARE(q[0].title, kTitle);
        QVERIFY(q[0].extra.value(QStringLiteral("effects")).toBool());
        QCOMPARE(run.win().SelFontName(), std::optional<QString>(family));
        QCOMPARE(run.win().SelFontSize(), std::optional<double>(16.0));
        QCOMPARE(run.win().SelBold(), std::optional<bool>(true));
        QCOMPARE(run.win().SelUnderline(), std::optional<bool>(true));
        QCOMPARE(run.win().SelStrikeThru(), std::optional<bool>(true));
        QCOMPARE(run.win().SelColor(), std::optional<QColor>(QColor(255, 0, 0)));
        const QString rtf = run.rtf();
        // RTF sizes are in half-points, so 16 points appear as \fs32; the red entry is the colour
        // table line for QColor(255, 0, 0).
        for (const char *control : {"\\ul", "\\strike", "\\fs32", "\\red255\\green0\\blue0"})
            QVERIFY2(rtf.contains(QLatin1String(control)), qPrintable(control + (QStringLiteral(" in ") + rtf)));
        QVERIFY(rtf.contains(family));
        QVERIFY(run.f().FlagChanged(0));
        // The first word keeps its look.
        run.win().setSelStart(0);
        run.win().setSelLength(5);
        QCOMPARE(run.win().SelUnderline(), std::optional<bool>(false));
    }

    void rtfDialogStartsFromTheSelection()
    {
        Run run;
        run.setRtfText(QStringLiteral("hello world"), 0, 5);
        const QString family = installedFamily(run.win().font().family());
        // The first word gets its own family, size, italic and colour, which the dialog must then
        // offer as its start.
        run.win().setSelFontName(family);
        run.win().setSelFontSize(13);
        run.win().setSelItalic(true);
        run.win().setSelColor(QColor(0, 0, 200));
        run.asker.pushButton(MsgAnswer::Cancel);
        mnuFontRtf_Click();
        auto q = run.fontQuestions();
        QCOMPARE(int(q.size()), 1);
        QFont start = q[0].extra.value(QStringLiteral("font")).value<QFont>();
        QCOMPARE(start.family(), QFontInfo(QFont(family)).family());
        QCOMPARE(start.pointSize(), 13);
        QVERIFY(start.italic());
        QCOMPARE(q[0].extra.value(QStringLiteral("color")).value<QColor>(), QColor(0, 0, 200));

        // A selection that mixes fonts starts from the window's own font, in black.
        run.asker.clear();
        run.win().setSelStart(0);
        run.win().setSelLength(11);
        run.asker.pushButton(MsgAnswer::Cancel);
        mnuFontRtf_Click();
        q = run.fontQuestions();
        QCOMPARE(int(q.size()), 1);
        start = q[0].extra.value(QStringLiteral("font")).value<QFont>();
        QCOMPARE(start.family(), QFontInfo(run.win().font()).family());
        QCOMPARE(q[0].extra.value(QStringLiteral("color")).value<QColor>(), QColor(0, 0, 0));
    }

    // The program's own dialog: the font chooser with effects and a colour button in RTF mode,
    // without both in TEXT mode; what is chosen there is applied.
    void theProgramsDialog_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addRow("TEXT") << int(ModeText);
        QTest::addRow("RTF") << int(ModeRtf);
    }

    void theProgramsDialog()
    {
        QFETCH(int, mode);
        Run run(mode);
        run.setRtfText(QStringLiteral("hello world"), 0, 5);
        // A real DialogAsker replaces the recording one so the actual dialog runs; the
        // zero-interval timer fires inside the dialog's modal loop and answers it.
        DialogAsker real;
        platform::setAsker(&real);
        QString title;
        bool effects = false;
        bool colourButton = false;
        bool seen = false;
        QTimer poll;
        poll.setInterval(0);
        connect(&poll, &QTimer::timeout, this, [&] {
            // Polling goes on until a modal dialog is active; the first one found is inspected and
            // accepted, and the timer stops so it is not handled twice.
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog) return;
            poll.stop();
            seen = true;
            title = dialog->windowTitle();
            if (auto *chooser = dialog->findChild<QFontDialog *>()) {
                // Effects count as shown when any check box of the font chooser is visible within
                // the dialog.
                for (QCheckBox *c : chooser->findChildren<QCheckBox *>()) effects = effects || c->isVisibleTo(dialog);
                QFont font = chooser->currentFont();
                font.setUnderline(true);
                font.setPointSize(17);
                // Underline and 17 points are set in the chooser so the test can tell that the
                // accepted choice was applied, to the selection in RTF or to the text font in
                // TEXT.
                chooser->setCurrentFont(font);
            }
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                colourButton = colourButton || b->text() == QStringLiteral("&Color...");
            // Accepting ends the modal loop, so ChooseCharacterFont returns with the choice.
            dialog->accept();
        });
        poll.start();
        const bool chosen = ChooseCharacterFont();
        poll.stop();
        // The recording asker is put back before any check can fail and return early, so the run
        // keeps using it afterwards.
        platform::setAsker(&run.asker);
        QVERIFY(seen);
        QVERIFY(chosen);
        QCOMPARE(title, kTitle);
        QCOMPARE(effects, mode == ModeRtf);
        QCOMPARE(colourButton, mode == ModeRtf);
        // RTF applies the choice to the selection; TEXT stores it in the settings and the text
        // windows instead.
        if (mode == ModeRtf) {
            QCOMPARE(run.win().SelUnderline(), std::optional<bool>(true));
            QCOMPARE(run.win().SelFontSize(), std::optional<double>(17.0));
        } else {
            QCOMPARE(State().Settings.FontSize, 17.0);
            QCOMPARE(run.f().WinTxt[0]->font().pointSizeF(), 17.0);
        }
    }

    // Both ways into the RTF dialog are cancelled in turn; the RTF bytes, the changed mark and
    // OpenResult must stay as before, and exactly two font questions are recorded.
    void cancellingChangesNothing()
    {
        Run run;
        run.setRtfText(QStringLiteral("hello world"), 0, 5);
        // The whole RTF text is kept as bytes, so any change the cancel made, even of formatting
        // alone, would show.
        const QByteArray before = run.win().TextRTF();
        run.asker.pushButton(MsgAnswer::Cancel);
        mnuFontRtf_Click();
        QCOMPARE(run.win().TextRTF(), before);
        QVERIFY(!run.f().FlagChanged(0));
        run.asker.pushButton(MsgAnswer::Cancel);
        // As in the Tools row above, the menu is prepared before its font item is triggered.
        Q_EMIT run.f().wTools->aboutToShow();
        run.f().mnuFont->trigger();
        QCOMPARE(run.win().TextRTF(), before);
        QVERIFY(!run.f().FlagChanged(0));
        QCOMPARE(State().OpenResult, 0);
        QCOMPARE(int(run.fontQuestions().size()), 2);
    }
};

QTEST_MAIN(FormatCommandsTest)
#include "formatcommands_test.moc"
