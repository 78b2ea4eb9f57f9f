// The rules behind dropped files and the character dialog, without windows: which dropped item
// is opened, how the font record enters and leaves the dialog, and the BINARY sizes.
#include "editor/core/droppedfiles.h"
#include "editor/core/fontchoice.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Turns literal texts into QUrls for the drop cases.
QList<QUrl> urls(std::initializer_list<const char *> texts)
{
    QList<QUrl> list;
    for (const char *t : texts) list << QUrl(QString::fromUtf8(t));
    return list;
}

}  // namespace

TEST(DroppedNames, LocalFilesInDropOrderOthersLeftOut)
{
    struct Case {
        const char *what;
        QList<QUrl> given;
        QStringList names;
        bool onlyRemote;
    };
    // LocalDroppedNames keeps only file URLs, in drop order, as local paths with percent escapes
    // decoded. OnlyRemoteUrls is true only for a non-empty list that holds no file URL, so an
    // empty drop gives false.
    const Case cases[] = {
        {"nothing", {}, {}, false},
        {"two files", urls({"file:///tmp/b.txt", "file:///tmp/a.txt"}), {"/tmp/b.txt", "/tmp/a.txt"}, false},
        {"remote only", urls({"https://example.org/a.txt", "sftp://host/b"}), {}, true},
        {"mixed", urls({"https://example.org/a.txt", "file:///home/x/y z.rtf"}), {"/home/x/y z.rtf"}, false},
        {"escaped", urls({"file:///tmp/%C3%A9t%C3%A9.txt"}), {QStringLiteral("/tmp/été.txt")}, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LocalDroppedNames(c.given), c.names) << c.what;
        EXPECT_EQ(OnlyRemoteUrls(c.given), c.onlyRemote) << c.what;
    }
}

TEST(DroppedNames, FirstFileSkipsFoldersSpecialsAndMissing)
{
    // The map plays the part of the disk. Because map::at throws for an unlisted name,
    // FirstDroppedFile may only ask about the names it was given.
    const std::map<QString, DroppedKind> disk{
        {"dir", DroppedKind::Folder},   {"fifo", DroppedKind::Special},
        {"gone", DroppedKind::Missing}, {"a", DroppedKind::File},
        {"b", DroppedKind::File},
    };
    const auto kindOf = [&disk](const QString &n) { return disk.at(n); };
    struct Case {
        const char *what;
        QStringList names;
        qsizetype first;
    };
    // FirstDroppedFile returns the index of the first name whose kind is File, or -1 when there is
    // none; folders, special files and missing names are all passed over.
    const Case cases[] = {
        {"empty", {}, -1},
        {"file first", {"a", "b"}, 0},
        {"folder then file", {"dir", "a"}, 1},
        {"only folders", {"dir", "dir"}, -1},
        {"pipe, gone, then file", {"fifo", "gone", "b"}, 2},
        {"only a pipe", {"fifo"}, -1},
    };
    for (const Case &c : cases) EXPECT_EQ(FirstDroppedFile(c.names, kindOf), c.first) << c.what;
}

TEST(DroppedNames, StopEndsTheSearchBeforeTheNextName)
{
    int asked = 0;
    const auto kindOf = [&asked](const QString &) {
        ++asked;
        return DroppedKind::Folder;
    };
    int polls = 0;
    // The exit begins while the second name is looked at.
    const auto stop = [&polls] { return ++polls > 2; };
    EXPECT_EQ(FirstDroppedFile({"x", "y", "z"}, kindOf, stop), -1);
    EXPECT_EQ(asked, 2);
}

TEST(FontChoiceRules, DialogStartAndResult)
{
    FontChoice empty;
    // An empty record gets a default name and size 8, while a filled record keeps every field as
    // given.
    const FontChoice prepared = PreparedForDialog(empty);
    EXPECT_EQ(prepared.name, QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(prepared.size, 8.0f);
    FontChoice given{QStringLiteral("Courier New"), 11.5f, true, false, true, false, 0x0000FFu};
    const FontChoice kept = PreparedForDialog(given);
    EXPECT_EQ(kept.name, given.name);
    EXPECT_EQ(kept.size, 11.5f);
    EXPECT_TRUE(kept.underline);
    EXPECT_EQ(kept.color, 0x0000FFu);

    struct Sizes {
        float start;
        int points;
    };
    // DialogStartPoints rounds to whole points with halves going up (10.4 gives 10, 10.5 gives
    // 11). ChosenPoints keeps one decimal (10.54 gives 10.5). Only weights above 400 count as
    // bold.
    for (const Sizes &c : {Sizes{8.0f, 8}, Sizes{10.4f, 10}, Sizes{10.5f, 11}, Sizes{13.6f, 14}})
        EXPECT_EQ(DialogStartPoints(c.start), c.points) << c.start;
    EXPECT_FLOAT_EQ(ChosenPoints(12.0), 12.0f);
    EXPECT_FLOAT_EQ(ChosenPoints(10.54), 10.5f);
    EXPECT_FALSE(IsBoldWeight(400));
    EXPECT_TRUE(IsBoldWeight(401));
    EXPECT_TRUE(IsBoldWeight(700));
}

TEST(FontChoiceRules, BinarySizes)
{
    struct Item {
        int item;
        float size;
    };
    // FontDimSize maps items 0, 1 and 2 to 10, 14 and 18, and any other item to 0. FontDimItem
    // maps back by range: up to 10 gives item 0, above 10 up to 14 gives item 1, and above 14
    // gives item 2.
    for (const Item &c : {Item{0, 10.0f}, Item{1, 14.0f}, Item{2, 18.0f}, Item{-1, 0.0f}, Item{3, 0.0f}})
        EXPECT_EQ(FontDimSize(c.item), c.size) << c.item;
    struct Shown {
        float size;
        int item;
    };
    for (const Shown &c : {Shown{1.0f, 0}, Shown{10.0f, 0}, Shown{10.5f, 1}, Shown{12.0f, 1},
                           Shown{14.0f, 1}, Shown{14.1f, 2}, Shown{20.0f, 2}})
        EXPECT_EQ(FontDimItem(c.size), c.item) << c.size;
}
