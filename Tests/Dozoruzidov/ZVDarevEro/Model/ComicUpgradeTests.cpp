/*
 * Checks what happens to a comic when it is read from a file with an older model version. OldComic
 * builds a comic with today's model, saves it, rewrites the version number in the XML and reads
 * the file again, so the same content goes through different upgrade steps. The first test follows
 * the oldest case in detail and saves it again; the second runs a table of versions and shows
 * which steps drop out as the number rises.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/GroupElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "ComicTestSupport.h"
#include "Platform/Foundation/Bundle.h"

using namespace vg;
using namespace vg::test;

namespace {

// A comic with stroke styles, a loose shape, a group of two and one picture record,
// written as if by the given model version.
struct OldComic {
  Ref<Shape> loose = makeShape({100, 100}, {10, 10});
  Ref<Shape> member = makeShape({200, 200}, {10, 10});
  TemporaryFolder folder;

  Ref<Comic> readAs(int version) {
    auto comic = newLetterComic();
    Stylesheet* sheet = comic->stylesheet();
    StyleDef* balloon = sheet->styleWithNameType(StyleNameDefault, QStringLiteral("Balloon"));
    balloon->addFragment(StyleFragmentStroke);
    balloon->changeValueForKey(Value(1.5f), StyleStrokeWidth);
    balloon->changeValueForKey(Value(2), StyleStrokeOutlineCount);
    // A width of 0 has to come out of the scaling and halving as 0.
    auto thin = StyleDef::createWithName(QStringLiteral("thin"));
    thin->addFragment(StyleFragmentStroke);
    thin->changeValueForKey(Value(0.0f), StyleStrokeWidth);
    sheet->addStyleType(thin.get(), QStringLiteral("Balloon"));
    StyleDef* shape = sheet->styleWithNameType(StyleNameDefault, QStringLiteral("Shape"));
    shape->changeValueForKey(Value(1.5f), StyleStrokeWidth);
    // The same width and outline count as the balloon style. Only the balloon width is halved
    // later, so the halving depends on the style type and not on these values.
    shape->changeValueForKey(Value(2), StyleStrokeOutlineCount);

    auto page = comic->newPage();
    loose->switchToStyle(shape);
    // An override on the element itself, to show that the upgrade converts widths stored on
    // elements as well as those in styles.
    loose->setValueForKey(Value(1.0f), StyleStrokeWidth);
    page->addElement(loose.get());
    auto group = make<GroupElement>();
    member->switchToStyle(shape);
    group->addElement(member.get());
    page->addElement(group.get());
    comic->addPage(page.get());
    // Declared before the save and destroyed when readAs returns, so the image folder is still
    // there while the comic is written.
    TemporaryFolder work;
    comic->imageManager()->setWorkingImageDir(work.file("Images"));
    comic->imageManager()->cacheImageData(QByteArray("x"), QStringLiteral("png"));

    QString file = folder.file("index.xml");
    if (!writeComic(comic.get(), file)) return nullptr;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return nullptr;
    QByteArray xml = f.readAll();
    f.close();
    // Works on the exact text the writer produces for version 400. If the current version or the
    // order of the attributes changes, nothing matches, the file stays at the current version and
    // the expectations for old versions fail.
    xml.replace(R"(zva:number="400" zva:type="i"/>)", QStringLiteral(R"(zva:number="%1" zva:type="i"/>)").arg(version).toUtf8());
    // Opening for writing alone truncates the file, so a shorter text leaves no remains of the old
    // one at the end.
    if (!f.open(QIODevice::WriteOnly)) return nullptr;
    f.write(xml);
    f.close();
    return readComicFile(file);
  }
};

double strokeWidth(Comic& comic, const char* type, const char* name = "default") {
  return comic.stylesheet()->styleWithNameType(QString::fromUtf8(name), QString::fromUtf8(type))->valueForKey(StyleStrokeWidth).toDouble();
}

Element* topLevel(Comic& comic, size_t i) { return comic.pages()[0]->elements()[i].get(); }

TEST(ComicUpgrade, Version40MovesConvertsHalvesAndMarksPictures) {
  OldComic old;
  auto comic = old.readAs(40);
  ASSERT_TRUE(comic);
  EXPECT_EQ(comic->modelVersion(), 40u);
  // 1.5 is first multiplied by 10 and then halved for balloons: 15, then 7.5. Shape styles take
  // only the first step and end at 15, and the override of 1 on the loose shape becomes 10.
  EXPECT_DOUBLE_EQ(strokeWidth(*comic, "Balloon"), 7.5);
  EXPECT_DOUBLE_EQ(strokeWidth(*comic, "Balloon", "thin"), 0);
  EXPECT_DOUBLE_EQ(strokeWidth(*comic, "Shape"), 15);
  EXPECT_DOUBLE_EQ(topLevel(*comic, 0)->valueForKey(StyleStrokeWidth).toDouble(), 10);
  // The centre moves by 18 in both directions, from 100 to 118.
  EXPECT_EQ(topLevel(*comic, 0)->center(), (Point{118, 118}));
  auto* group = dynamic_cast<GroupElement*>(topLevel(*comic, 1));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->elements()[0]->center(), (Point{218, 218}));  // moved once, with its group
  for (const QString& id : comic->imageManager()->imageIDs())
    EXPECT_TRUE(comic->imageManager()->imageFileForID(id)->ignoreImageOrientation());

  TemporaryFolder again;
  // The comic read as version 40 keeps that number in memory; saving writes the current one, so
  // the upgrade is not applied a second time on the next read.
  auto saved = roundTripComic(comic.get(), again);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->modelVersion(), 400u);
}

TEST(ComicUpgrade, LaterVersionsTakeOnlyTheStepsTheyNeed) {
  struct Case {
    int version;
    double balloon, shape;
    Point loose;
    bool marked;
  };
  // The balloon and shape columns start from 1.5. At 50 the factor of 10 is gone but balloons are
  // still halved to 0.75 and the shape still moves by 18; at 100 the move is gone; from 300 on
  // nothing changes, and 401, above the current number, is read as it stands.
  const Case cases[] = {
      {50, 0.75, 1.5, {118, 118}, true},
      {100, 0.75, 1.5, {100, 100}, true},
      {250, 0.75, 1.5, {100, 100}, true},
      {300, 1.5, 1.5, {100, 100}, false},
      {399, 1.5, 1.5, {100, 100}, false},
      {401, 1.5, 1.5, {100, 100}, false},
  };
  for (const Case& c : cases) {
    // A new fixture for each version, because readAs places the two shapes in a comic and changes
    // their styles; a second call would start from shapes already in use.
    OldComic old;
    auto comic = old.readAs(c.version);
    ASSERT_TRUE(comic) << c.version;
    EXPECT_DOUBLE_EQ(strokeWidth(*comic, "Balloon"), c.balloon) << c.version;
    EXPECT_DOUBLE_EQ(strokeWidth(*comic, "Shape"), c.shape) << c.version;
    EXPECT_EQ(topLevel(*comic, 0)->center(), c.loose) << c.version;
    QString id = comic->imageManager()->imageIDs().front();
    EXPECT_EQ(comic->imageManager()->imageFileForID(id)->ignoreImageOrientation(), c.marked) << c.version;
  }
}

}  // namespace
