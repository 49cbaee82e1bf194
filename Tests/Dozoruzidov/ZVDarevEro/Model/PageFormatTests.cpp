/*
 * Pins down how page formats, view settings and comic packages behave where stored or class-wide
 * state is involved. The page format tests go through static calls whose state outlives a test, so
 * they share a fixture that clears it. The view settings test feeds hand-written XML to the
 * reader, then sends a live object through a file and back. The package tests build small folders
 * on disk and check which index or info file is chosen from them.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QFile>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "ComicTestSupport.h"
#include "Platform/Foundation/FileManager.h"
#include "Support/PipeWatch.h"

using namespace vg;
using namespace vg::test;

namespace {

// Restores the class-wide lists and settings after each test.
class PageFormatTest : public ::testing::Test {
 protected:
  // Clearing before the test as well means that a locale, unit or list left by a test outside this
  // fixture cannot affect the result.
  void SetUp() override { PageFormat::resetClassState(); }
  void TearDown() override { PageFormat::resetClassState(); }
};

TEST_F(PageFormatTest, LocaleDecidesPaperAndUnit) {
  // Paper and unit are decided separately: with true the unit is centimetres, yet "CA" still
  // prefers US Letter. The upper-case code here and the lower-case "us" below are both recognised.
  PageFormat::applyLocale(true, QStringLiteral("CA"));
  EXPECT_TRUE(PageFormat::prefersUSLetter());
  EXPECT_EQ(PageFormat::units(), PageFormatCentimetres);
  PageFormat::applyLocale(true, QStringLiteral("de"));
  EXPECT_FALSE(PageFormat::prefersUSLetter());
  // A null name and an unknown name both fall back to the locale's paper instead of giving null.
  // The size is A4 in points.
  EXPECT_EQ(PageFormat::pageFormatWithName(QString())->name(), QStringLiteral("A4"));
  EXPECT_EQ(PageFormat::pageFormatWithName(QStringLiteral("No Such"))->size(), (Size{595.28, 841.89}));
  PageFormat::applyLocale(false, QStringLiteral("us"));
  EXPECT_EQ(PageFormat::pageFormatWithName(QString())->name(), QStringLiteral("US Letter"));
  EXPECT_GE(PageFormat::stdPageFormats().size(), 8u);
}

TEST_F(PageFormatTest, OrientationMarginsAndUnits) {
  PageFormat::applyLocale(false, QStringLiteral("us"));
  auto f = make<PageFormat>();
  EXPECT_EQ(f->usableSize(), (Size{564, 564}));
  EXPECT_FLOAT_EQ(f->leftMargin(), 0.25f);
  // Margins are reported in the current unit, so the same margin reads 0.25 in inches and 0.25 *
  // 2.54 = 0.635 in centimetres.
  PageFormat::setUnits(PageFormatCentimetres);
  EXPECT_NEAR(f->leftMargin(), 0.635, 1e-4);
  PageFormat::setUnits(PageFormatInches);
  f->setSize({612, 792});
  // The sides are swapped only when they disagree with the requested orientation: 612 x 792 is
  // already upright and stays, while 0 turns it into 792 x 612.
  f->setPortrait(1);
  EXPECT_EQ(f->size(), (Size{612, 792}));
  f->setPortrait(0);
  EXPECT_EQ(f->size(), (Size{792, 612}));
  EXPECT_FALSE(f->portrait());

  // The margins are what the printable rectangle leaves of the sheet: 18 at the left and top, 792
  // - 18 - 756 = 18 at the right and 612 - 18 - 576 = 18 at the bottom.
  auto paper = PageFormat::createWithPaper({792, 612}, {{18, 18}, {756, 576}}, false);
  for (float m : {paper->leftMarginInPoints(), paper->topMarginInPoints(), paper->rightMarginInPoints(), paper->bottomMarginInPoints()})
    EXPECT_FLOAT_EQ(m, 18);
  EXPECT_FALSE(paper->portrait());
}

TEST_F(PageFormatTest, UserFormatsAreWrittenWhenTheListedObjectChanges) {
  TemporaryFolder folder;
  QString path = folder.file(QStringLiteral("sub/PageFormats.plist"));
  PageFormat::setUserPageFormatPath(path);
  int told = 0;
  PageFormat::setDelegate([&] { ++told; });
  auto mine = make<PageFormat>();
  mine->setName(QStringLiteral("Mine"));
  // Only the add is reported: the count is 1 although the name was set just before it. The add
  // also writes the file, creating the "sub" folder on the way.
  PageFormat::addUserPageFormat(mine.get());
  EXPECT_EQ(told, 1);
  ASSERT_TRUE(FileManager::fileExists(path));

  // The copy is not in the user's list, so renaming it tells the delegate nothing; renaming the
  // listed object does.
  auto copy = dynamicCast<PageFormat>(mine->copy());
  copy->setName(QStringLiteral("Copy"));
  EXPECT_EQ(told, 1);
  mine->setName(QStringLiteral("Renamed"));
  EXPECT_EQ(told, 2);

  // Dropping the lists held in memory proves that the format found next, under its new name, came
  // from the file.
  PageFormat::resetClassState();
  PageFormat::setUserPageFormatPath(path);
  ASSERT_EQ(PageFormat::userPageFormats().size(), 1u);
  EXPECT_EQ(PageFormat::pageFormatWithName(QStringLiteral("Renamed"))->name(), QStringLiteral("Renamed"));
}

// The user's list is read only from a regular file: a pipe or a link to an endless
// device there gives no formats, at once.
TEST_F(PageFormatTest, UserFormatsFromAPipeOrADeviceAreNone) {
  TemporaryFolder folder;
  const QString pipe = folder.file(QStringLiteral("pipe.plist")), zero = folder.file(QStringLiteral("zero.plist"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(zero).constData()), 0);
  // The reset in each round makes the second path be read afresh. Opening a pipe for reading
  // normally waits for a writer, so the watch must count no opens; an empty list alone would not
  // show that.
  for (const QString& path : {pipe, zero}) {
    PageFormat::resetClassState();
    PageFormat::setUserPageFormatPath(path);
    test::PipeWatch watch({pipe});
    EXPECT_TRUE(PageFormat::userPageFormats().empty());
    EXPECT_EQ(watch.opened(), 0);
  }
}

TEST(ViewSettings, ReadingAppliesOlderKeysAndFallbacks) {
  registerModelClasses();
  auto read = [](const QByteArray& body) {
    return readXML(QByteArray(R"(<?xml version="1.0"?><xg:ViewSettings xmlns:xg="x" xmlns:zv="z" xmlns:zva="a">)") + body +
                   "</xg:ViewSettings>")
        .asRef<ViewSettings>();
  };
  // The older gridInterval wins over the spacing of 5 beside it: the result is 72 with 4 steps,
  // and 72 / 4 gives back the interval of 18. A missing sglEnabled reads as false, though a new
  // object has true, while a missing elementsWellShown reads as true.
  auto old = read(R"(<xg:gridInterval><zv:number zva:number="18" zva:type="i"/></xg:gridInterval>)"
                  R"(<xg:majorGridSpacing><zv:number zva:number="5" zva:type="f"/></xg:majorGridSpacing>)");
  ASSERT_TRUE(old);
  EXPECT_EQ(old->majorGridSpacing(), 72.0f);
  EXPECT_EQ(old->minorGridSteps(), 4);
  EXPECT_FALSE(old->sglEnabled());
  EXPECT_TRUE(old->elementsWellShown());
  EXPECT_TRUE(make<ViewSettings>()->sglEnabled());

  auto settings = make<ViewSettings>();
  // A key without a property of its own is kept among the other properties, which are archived
  // too; a known key such as zoomLevel reaches the real property.
  settings->setValueForKey(Value(3), QStringLiteral("paneWidth"));
  EXPECT_EQ(settings->valueForKey(QStringLiteral("paneWidth")).toInt(), 3);
  settings->setObjectForKeyedSubscript(Value(2.0f), QStringLiteral("zoomLevel"));
  EXPECT_EQ(settings->zoomLevel(), 2.0f);
  for (double g : {1.0, 2.0, 3.0}) settings->addHorizontalGuide(g);
  settings->addVerticalGuide(4);
  settings->addVerticalGuide(5);
  TemporaryFolder folder;
  auto back = roundTrip(Value(settings), folder).asRef<ViewSettings>();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->valueForKey(QStringLiteral("paneWidth")).toInt(), 3);
  EXPECT_EQ(back->horizontalGuides(), (std::vector<double>{1, 2, 3}));
  // Storing a null value removes the key, so nothing is left among the other properties.
  settings->setValueForKey(Value(), QStringLiteral("paneWidth"));
  EXPECT_TRUE(settings->otherProperties().isEmpty());
  settings->clearManualGuides();
  EXPECT_TRUE(settings->horizontalGuides().empty());
  EXPECT_TRUE(settings->verticalGuides().empty());
}

// Opening for writing truncates, so a test can call this again on one path to change the size. The
// filler is neither XML nor gzip, so the choice of index can rest only on name, kind and size. A
// failed ASSERT leaves just this helper, not the calling test.
void writeSized(const QString& path, qint64 size) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(size, 'x'));
}

TEST(ComicPackage, IndexChoiceSkipsTruncatedFiles) {
  TemporaryFolder folder;
  QString p = folder.path();
  // With no index at all the path is empty and the folder counts as script only.
  EXPECT_TRUE(Comic::indexXMLForPath(p).isEmpty());
  EXPECT_TRUE(Comic::isScriptOnlyAtPath(p));
  writeSized(p + "/index.xml.gz", 900);
  writeSized(p + "/index.xml", 5000);
  EXPECT_EQ(Comic::indexXMLForPath(p), p + "/index.xml");
  // A file of 1024 bytes is still taken as truncated and 1025 is enough. So the "~" file stands in
  // here, and index.xml takes precedence again once it grows by one byte.
  writeSized(p + "/index.xml", 1024);
  writeSized(p + "/index.xml~.gz", 2000);
  EXPECT_EQ(Comic::indexXMLForPath(p), p + "/index.xml~.gz");
  writeSized(p + "/index.xml", 1025);
  EXPECT_EQ(Comic::indexXMLForPath(p), p + "/index.xml");

  TemporaryFolder other;
  // A directory bearing the index's name must not be chosen. The expected file is worked out at
  // run time, because this test does not set the locale that picks between the two variants.
  ASSERT_TRUE(FileManager::createDirectory(other.file("index.xml.gz"), false));
  writeSized(other.file("index-trad.xml"), 2000);
  writeSized(other.file("index-iso.xml"), 2000);
  QString expected = other.file(PageFormat::prefersUSLetter() ? "index-trad.xml" : "index-iso.xml");
  EXPECT_EQ(Comic::indexXMLForPath(other.path()), expected);
}

TEST(ComicPackage, ReadingLeavesTheInfoFileWhereItIs) {
  TemporaryFolder folder;
  QFile f(folder.file("info.plist"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(R"(<?xml version="1.0"?><plist version="1.0"><dict><key>Model</key><integer>250</integer></dict></plist>)");
  // Closing flushes the buffered bytes, so the reader finds the whole file.
  f.close();
  DictionaryPtr info = Comic::infoPListForPath(folder.path());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->get(QStringLiteral("Model")).toInt(), 250);
  EXPECT_TRUE(FileManager::fileExists(folder.file("info.plist")));
  EXPECT_FALSE(FileManager::fileExists(folder.file("Info.plist")));

  // A stale capitalised file beside the current one is neither read nor touched.
  QFile stale(folder.file("Info.plist"));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write(R"(<?xml version="1.0"?><plist version="1.0"><dict><key>Model</key><integer>100</integer></dict></plist>)");
  stale.close();
  EXPECT_EQ(Comic::infoPListForPath(folder.path())->get(QStringLiteral("Model")).toInt(), 250);
  EXPECT_TRUE(FileManager::fileExists(folder.file("Info.plist")));
}

TEST(ComicPackage, ComicIsReadFromThePackage) {
  TemporaryFolder folder;
  auto comic = newLetterComic();
  comic->addPage(comic->newPage().get());
  ASSERT_TRUE(writeComic(comic.get(), folder.file("index.xml")));
  auto warnings = makeArray();
  // The folder is passed, not the index, so the index choice is part of what is tested. A path
  // that does not exist gives null, and the warnings array may be left out.
  auto back = Comic::comicWithContentsOfFile(folder.path(), warnings);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pages().size(), 1u);
  EXPECT_FALSE(Comic::comicWithContentsOfFile(folder.file("none")));
}

}  // namespace
