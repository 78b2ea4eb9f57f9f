// The system's Open and Save As dialogs as the file manager asks for them, answered by a script.
#include "dialogs/commondialogs.h"

#include "state/state.h"
#include "platform/core/asker.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

using platform::Answer;
using platform::Question;

// GoogleTest uses this overload when a QString comparison fails, so the message shows the text in
// quotes instead of raw bytes.
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

class CommonDialogsTest : public ::testing::Test {
protected:
    // The global State() is reset before and after each test, so filters, the current slot or file
    // names set by one test never reach another.
    void SetUp() override { ResetState(); }
    void TearDown() override { ResetState(); }

    // The scripted asker is a member, so it replaces the program's asker for exactly the life of
    // each test.
    platform::ScopedScriptedAsker asker;
};

TEST_F(CommonDialogsTest, OpenWithTheTextPattern)
{
    State().FileFilter[0] = QStringLiteral("*.txt");
    asker.pushText(QStringLiteral("/data/notes.txt"));
    QStringList names;
    // false asks for the Open dialog. The filter text, default extension and initial name all come
    // from slot 0's pattern, "*.txt".
    EXPECT_TRUE(ChooseFileName(QStringLiteral("/data"), names, false));
    EXPECT_EQ(names, QStringList{QStringLiteral("/data/notes.txt")});
    ASSERT_EQ(asker.questions().size(), 1u);
    const Question &q = asker.questions().front();
    EXPECT_EQ(q.type, Question::Type::OpenFileName);
    EXPECT_EQ(q.title, QStringLiteral("Choose Filename to Open"));
    EXPECT_EQ(q.extra.value("filter").toString(), QStringLiteral("All Files *.txt (*.txt)"));
    EXPECT_EQ(q.extra.value("defaultExtension").toString(), QStringLiteral("txt"));
    EXPECT_EQ(q.extra.value("initialName").toString(), QStringLiteral("*.txt"));
    EXPECT_EQ(q.extra.value("initialFolder").toString(), QStringLiteral("/data"));
    EXPECT_EQ(q.extra.value("filterIndex").toInt(), 1);
    // The folder "/data" has no trailing slash, so one is added before the pattern.
    EXPECT_EQ(q.defaultText, QStringLiteral("/data/*.txt"));
}

TEST_F(CommonDialogsTest, SaveWithTheCurrentSlotsPattern)
{
    // CurFile 1 makes the Save dialog use slot 1's pattern, not slot 0's.
    State().CurFile = 1;
    State().FileFilter[0] = QStringLiteral("*.txt");
    State().FileFilter[1] = QStringLiteral("*.*");  // BINARY
    asker.pushText(QStringLiteral("/out/dump.bin"));
    QStringList names;
    EXPECT_TRUE(ChooseFileName(QStringLiteral("/out/"), names, true));
    EXPECT_EQ(names, QStringList{QStringLiteral("/out/dump.bin")});
    const Question &q = asker.questions().front();
    EXPECT_EQ(q.type, Question::Type::SaveFileName);
    EXPECT_EQ(q.title, QStringLiteral("Choose Filename to Save as"));
    EXPECT_EQ(q.extra.value("filter").toString(), QStringLiteral("All Files *.* (*.*)"));
    // For "*.*" the default extension is "*", which adds no extension to a typed name.
    EXPECT_EQ(q.extra.value("defaultExtension").toString(), QStringLiteral("*"));
    // The folder already ends with "/", so no second slash is added before the pattern.
    EXPECT_EQ(q.defaultText, QStringLiteral("/out/*.*"));
}

TEST_F(CommonDialogsTest, CancelGivesFalse)
{
    for (const bool forSave : {false, true}) {
        // The Cancel answer carries no text; names is set to hold one empty string, replacing
        // "before", and the call returns false.
        asker.push(Answer{platform::MsgAnswer::Cancel, {}, {}});
        QStringList names{QStringLiteral("before")};
        EXPECT_FALSE(ChooseFileName(QStringLiteral("/x"), names, forSave));
        EXPECT_EQ(names, QStringList{QString()});
        // An answer that says OK without a name is no choice either.
        asker.pushText(QString());
        EXPECT_FALSE(ChooseFileName(QStringLiteral("/x"), names, forSave));
    }
}

TEST_F(CommonDialogsTest, SaveDialogHoldsAtMost255Characters)
{
    // fits is 255 characters, one slash and 254 letters; tooLong, at 256, is one past the limit.
    const QString fits = QStringLiteral("/") + QString(254, u'a');
    const QString tooLong = fits + u'b';
    QString name = QStringLiteral("x");
    int index = 1;
    asker.pushText(fits);
    EXPECT_EQ(SaveDialog(nullptr, "A|*.a", QString(), "a", name, "/", index), fits);
    // name receives only the file part, without the folder's slash.
    EXPECT_EQ(name, QString(254, u'a'));
    EXPECT_EQ(asker.questions().back().title, QStringLiteral("Save As..."));  // the empty title
    asker.pushText(tooLong);
    // A name of 256 characters makes SaveDialog return an empty string and empty the name, even
    // with OK pressed.
    EXPECT_EQ(SaveDialog(nullptr, "A|*.a", "T", "a", name, "/", index), QString());
    EXPECT_EQ(name, QString());
    QStringList names;
    asker.pushText(tooLong);
    // ChooseFileName passes the same refusal on as false.
    EXPECT_FALSE(ChooseFileName("/", names, true));
}

TEST_F(CommonDialogsTest, OpenDialogGivesBackNameAndFolder)
{
    QString name = QStringLiteral("*.txt");
    QString folder = QStringLiteral("/start");
    int index = 1;
    asker.pushText(QStringLiteral("/else/where/f.txt"));
    const QStringList result = OpenDialog(nullptr, "All Files *.txt|*.txt", "Pick", name, folder,
                                          "txt", index);
    EXPECT_EQ(result, QStringList{QStringLiteral("/else/where/f.txt")});
    EXPECT_EQ(name, QStringLiteral("f.txt"));
    // The folder is taken from the chosen file and keeps its trailing slash; the name is only the
    // last part.
    EXPECT_EQ(folder, QStringLiteral("/else/where/"));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(asker.questions().back().title, QStringLiteral("Pick"));

    asker.push(Answer{platform::MsgAnswer::Cancel, {}, {}});
    // After Cancel the result is a list with one empty string, and both name and folder are left
    // alone.
    EXPECT_EQ(OpenDialog(nullptr, "A|*", "", name, folder, "", index), QStringList{QString()});
    EXPECT_EQ(name, QStringLiteral("f.txt"));  // untouched after Cancel
}

TEST_F(CommonDialogsTest, GetFolderPartTable)
{
    const struct {
        QString name;
        QString expected;
    } cases[] = {
        {"/a/b/c.txt", "/a/b/"}, {"\"/a/b/c.txt\"", "/a/b/"}, {"c.txt", ""},
        {"/", "/"},              {"/a/", "/a/"},              {"", ""},
    };
    // The folder part runs up to and including the last "/", surrounding quotes are dropped first,
    // a name with no slash gives an empty folder, and the root keeps its slash.
    for (const auto &c : cases) EXPECT_EQ(GetFolderPart(c.name), c.expected) << c.name.toStdString();
}

TEST_F(CommonDialogsTest, QtFileFilterTable)
{
    const struct {
        QString filter;
        QString expected;
    } cases[] = {
        {"All Files *.txt|*.txt", "All Files *.txt (*.txt)"},
        {"Text|*.txt;*.ini|All|*.*", "Text (*.txt *.ini);;All (*.*)"},
        {"", ""},
        {"Lonely", ""},
    };
    // Description and patterns come in pairs split by "|"; a ";" between patterns becomes a space
    // and pairs are joined by ";;". A description with no pattern after it gives an empty filter.
    for (const auto &c : cases) EXPECT_EQ(QtFileFilter(c.filter), c.expected) << c.filter.toStdString();
}

}  // namespace
