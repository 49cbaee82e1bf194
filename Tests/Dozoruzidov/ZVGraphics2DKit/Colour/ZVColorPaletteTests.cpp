/*
 * Tests a palette as a row of slots whose number changes through resize and not through inserting
 * or removing. A slot may be empty, and the tests keep that apart from a slot holding black. The
 * helpers reduce a palette to a list of white values, so that the effect of an operation can be
 * read as a shift in that list. The later tests cover copying, a round trip through a file, and
 * stored files whose size entry disagrees with their colours.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVColorPalette.h"

#include <gtest/gtest.h>

#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVGraphics2DKit/Archiving/ZVXMLGraphicsKitAdditions.h"
#include "TestSupport.h"

using namespace vg;

namespace {

Ref<Color> grey(double w) { return Color::calibratedWhite(w, 1); }

std::vector<double> whites(const ZVColorPalette& p) {
  std::vector<double> out;
  for (size_t i = 0; i < p.countOfColors(); ++i) {
    Ref<Color> c = p.objectInColorsAtIndex(i);
    // -1 stands for an empty slot; the greys used here lie between 0 and 1, so the two cannot be
    // confused.
    out.push_back(c ? c->component(0) : -1);
  }
  return out;
}

// The slots hold 0, 0.25, 0.5 and 0.75, all different, so a shift by one place is visible.
Ref<ZVColorPalette> fourSlots() {
  Ref<ZVColorPalette> p = ZVColorPalette::paletteWithSize(4);
  for (size_t i = 0; i < 4; ++i) p->replaceObjectInColorsAtIndex(i, grey(0.25 * double(i)));
  return p;
}

}  // namespace

TEST(ZVColorPalette, SlotOperationsKeepTheSlotCount) {
  Ref<ZVColorPalette> p = fourSlots();
  p->insertObjectInColorsAtIndex(grey(1), 0);
  EXPECT_EQ(whites(*p), (std::vector<double>{1, 0, 0.25, 0.5}));  // the last slot is gone
  // Slot 1 holds the 0 that the insertion pushed there; removing it moves 0.25 and 0.5 one place
  // to the left.
  p->removeObjectFromColorsAtIndex(1);
  EXPECT_EQ(whites(*p), (std::vector<double>{1, 0.25, 0.5, -1}));  // an empty slot at the end
  // Inserting null opens an empty slot and pushes the later ones along, which drops the empty slot
  // at the end.
  p->insertObjectInColorsAtIndex(nullptr, 1);
  EXPECT_EQ(whites(*p), (std::vector<double>{1, -1, 0.25, 0.5}));
  p->resize(2);
  EXPECT_EQ(whites(*p), (std::vector<double>{1, -1}));
  // Shrinking discarded the colours past the new end, so growing again brings back empty slots and
  // not 0.25 and 0.5.
  p->resize(4);
  EXPECT_EQ(whites(*p), (std::vector<double>{1, -1, -1, -1}));
  // Indexes outside the slots change nothing.
  Ref<ZVColorPalette> empty = ZVColorPalette::paletteWithSize(0);
  empty->insertObjectInColorsAtIndex(grey(1), 0);
  empty->replaceObjectInColorsAtIndex(3, grey(1));
  empty->removeObjectFromColorsAtIndex(0);
  EXPECT_EQ(empty->countOfColors(), 0u);
  EXPECT_EQ(empty->colors().size(), 0u);
  EXPECT_FALSE(empty->objectInColorsAtIndex(0));
}

TEST(ZVColorPalette, CopyHasANewIdentity) {
  Ref<ZVColorPalette> p = fourSlots();
  p->setName("Greys");
  Ref<ZVColorPalette> copy = dynamicCast<ZVColorPalette>(p->copy());
  EXPECT_EQ(whites(*copy), whites(*p));
  EXPECT_EQ(copy->name(), "Greys");
  // The copy shares the colours and name but must not share the identity, or the two palettes
  // could not be told apart by it.
  EXPECT_NE(copy->uuid(), p->uuid());
  EXPECT_FALSE(copy->uuid().isEmpty());
}

TEST(ZVColorPalette, FileRoundTripAndStoredSizesThatDisagree) {
  ZVInstallGraphicsKitArchiving();
  test::TemporaryFolder folder;
  Ref<ZVColorPalette> p = fourSlots();
  // An empty slot in the middle shows that positions are stored: were it skipped, 0.75 would come
  // back in slot 2.
  p->replaceObjectInColorsAtIndex(2, nullptr);
  p->setName("Mixed");
  ASSERT_TRUE(ZVXMLArchiver::archiveRootObjectToFileCustomNamespacePrefixUrl(Value(p), folder.file("p.xml"), {}, {}));
  Ref<ZVColorPalette> read = ZVColorPalette::paletteWithContentsOfFile(folder.file("p.xml"));
  ASSERT_TRUE(read);
  EXPECT_EQ(whites(*read), (std::vector<double>{0, 0.25, -1, 0.75}));
  EXPECT_EQ(read->name(), "Mixed");
  // Unlike a copy, a palette read from its file is the same palette and keeps its identity.
  EXPECT_EQ(read->uuid(), p->uuid());

  // Written by hand: "size" says 3 but two colours are stored, then 1 with two stored.
  const QString fixtures = test::sourceDir() + "/Tests/Dozoruzidov/ZVGraphics2DKit/Fixtures/Colour/";
  Ref<ZVColorPalette> shortList = ZVColorPalette::paletteWithContentsOfFile(fixtures + "palette-short.xml");
  ASSERT_TRUE(shortList);
  // The stored size decides the number of slots: with 3 the missing place is filled by an empty
  // slot, and with 1 in the other file the second colour is cut off.
  EXPECT_EQ(whites(*shortList), (std::vector<double>{1, -1, -1}));
  EXPECT_EQ(shortList->name(), "Hand made");
  shortList->removeObjectFromColorsAtIndex(2);  // in range now
  Ref<ZVColorPalette> longList = ZVColorPalette::paletteWithContentsOfFile(fixtures + "palette-long.xml");
  ASSERT_TRUE(longList);
  EXPECT_EQ(whites(*longList), (std::vector<double>{0.5}));
  // A path with no file gives null, not an empty palette.
  EXPECT_FALSE(ZVColorPalette::paletteWithContentsOfFile(folder.file("none.xml")));
}
