/*
 * Tests layered pictures kept as a package folder, with the layer tree in Layers.xml and layer
 * pixels in PNG files named after layer uuids. Most tests reference a package, build a tree below
 * its root layer, then look at the layers or at the files on disk; the round trip opens a second
 * representation to read back what was saved. Layers are added to the tree before content is
 * written or file locations are asked for, because those locations lie in the package of the
 * representation they belong to.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVLayeredBitmapImageRep.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVLayeredBitmapLayer.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Support/ImageFixtures.h"
#include "TestSupport.h"

namespace vg {
namespace {

class ZVLayeredBitmapTest : public ::testing::Test {
 protected:
  void TearDown() override { ZVImageRep::clearImageRepCache(); }
  Ref<ZVLayeredBitmapImageRep> open(const QString& name) {
    // Each call makes a new representation, so opening the same name twice gives two separate
    // layer trees, the second built from what is on disk.
    return make<ZVLayeredBitmapImageRep>()->initByReferencingURL(folder.file(name));
  }
  static Ref<ZVImage> pixels(int w, int h) { return ZVImage::createWithCGImage(BitmapImage::create(test::quadrantImage(w, h)).get()); }
  test::TemporaryFolder folder;
};

TEST_F(ZVLayeredBitmapTest, ReferencingGivesAnEmptyRootAndCreatesNothing) {
  Ref<ZVLayeredBitmapImageRep> rep = open(QStringLiteral("art.zvlayered"));
  ASSERT_TRUE(rep);
  Ref<ZVLayeredBitmapLayer> root = rep->rootLayer();
  ASSERT_TRUE(root);
  EXPECT_EQ(root->uuid(), QStringLiteral("root"));
  EXPECT_TRUE(root->isGroup());
  EXPECT_TRUE(root->isEmpty());
  EXPECT_EQ(rep->pixelSize(), makeSize(0, 0));
  EXPECT_FALSE(rep->CGImage());
  // Checked after the root, size and pixels have been asked for, so reading must not create the
  // package either.
  EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("art.zvlayered"))));
  Ref<ZVImage> image = ZVImage::createByReferencingFile(folder.file(QStringLiteral("art.zvlayered")));
  ASSERT_TRUE(image);
  EXPECT_TRUE(dynamicCast<ZVLayeredBitmapImageRep>(image->imageRep()));
}

TEST_F(ZVLayeredBitmapTest, LayersRoundTripAndContentDirtiesEveryGroupAbove) {
  Ref<ZVLayeredBitmapImageRep> rep = open(QStringLiteral("art.zvlayered"));
  Ref<ZVLayeredBitmapLayer> root = rep->rootLayer();
  root->setSize({144, 72});
  Ref<ZVLayeredBitmapLayer> group = ZVLayeredBitmapLayer::groupLayer(), inner = ZVLayeredBitmapLayer::groupLayer();
  Ref<ZVLayeredBitmapLayer> leaf = ZVLayeredBitmapLayer::emptyLayer();
  leaf->setName(QStringLiteral("Ink"));
  root->addSublayer(group.get());
  group->addSublayer(inner.get());
  inner->addSublayer(leaf.get());
  EXPECT_EQ(leaf->superlayer(), inner);
  EXPECT_EQ(leaf->imageRep(), rep);
  ASSERT_TRUE(rep->save(nullptr));
  // The groups get composites first, as the check below would otherwise pass without showing
  // anything. New leaf content makes the composite of every group up to the root stale, not just
  // that of its parent.
  for (const auto& layer : {root, group, inner}) ASSERT_TRUE(layer->updateCompositeWithImageExtent(pixels(4, 4).get(), {}, nullptr));
  ASSERT_TRUE(leaf->updateContentWithImageExtent(pixels(600, 300).get(), makeRect(0, 0, 144, 72), nullptr));
  for (const auto& layer : {root, group, inner}) EXPECT_FALSE(layer->hasCompositeContent());
  EXPECT_TRUE(leaf->hasContent());
  ASSERT_TRUE(rep->save(nullptr));

  Ref<ZVLayeredBitmapImageRep> again = open(QStringLiteral("art.zvlayered"));
  Ref<ZVLayeredBitmapLayer> readRoot = again->rootLayer();
  // The three are the outer group, the inner group and the leaf; the root does not list itself.
  // The leaf comes first although it lies deepest, so a layer is listed before the group that
  // holds it.
  ASSERT_EQ(readRoot->allLayers().size(), 3u);
  Ref<ZVLayeredBitmapLayer> readLeaf = readRoot->allLayers().front();
  EXPECT_EQ(readLeaf->name(), QStringLiteral("Ink"));
  EXPECT_EQ(readLeaf->uuid(), leaf->uuid());
  EXPECT_EQ(readLeaf->extent(), makeRect(0, 0, 144, 72));
  EXPECT_TRUE(RectIsNull(readRoot->sublayers()[0]->extent()));  // null stays null
  // 144 points are 2 inches, and 600 pixels over 2 inches make 300 DPI. The pixel size then
  // follows from the root's size: 144 * 300 / 72 = 600 and 72 * 300 / 72 = 300.
  EXPECT_EQ(readRoot->dpi(), 300);  // guessed: 600 pixels over 144 points
  EXPECT_EQ(again->pixelSize(), makeSize(600, 300));
}

TEST_F(ZVLayeredBitmapTest, CleanupDeletesOnlyUnusedPNGs) {
  Ref<ZVLayeredBitmapImageRep> rep = open(QStringLiteral("art.zvlayered"));
  Ref<ZVLayeredBitmapLayer> layer = ZVLayeredBitmapLayer::emptyLayer();
  rep->rootLayer()->addSublayer(layer.get());
  ASSERT_TRUE(layer->updateContentWithImageExtent(pixels(4, 4).get(), makeRect(0, 0, 4, 4), nullptr));
  ASSERT_TRUE(rep->save(nullptr));
  QDir package(folder.file(QStringLiteral("art.zvlayered")));
  test::writeBytes(package.filePath(QStringLiteral("stray.png")), "x");
  test::writeBytes(package.filePath(QStringLiteral("notes.txt")), "keep");
  package.mkdir(QStringLiteral("sub"));
  test::writeBytes(package.filePath(QStringLiteral("sub/deep.png")), "keep");
  // Only PNG files directly in the package that no layer uses may go. Other file types and
  // subfolders may be the user's own and stay.
  ASSERT_TRUE(rep->cleanup(nullptr));
  EXPECT_FALSE(package.exists(QStringLiteral("stray.png")));
  EXPECT_TRUE(package.exists(QStringLiteral("notes.txt")));
  EXPECT_TRUE(package.exists(QStringLiteral("sub/deep.png")));
  EXPECT_TRUE(package.exists(QStringLiteral("Layers.xml")));
  EXPECT_TRUE(package.exists(layer->uuid() + QStringLiteral(".png")));
  rep->rootLayer()->removeSublayer(layer.get());
  EXPECT_FALSE(layer->superlayer());
  // No save is called after the removal: the tree in memory decides which files are in use, so a
  // detached layer loses its PNG here.
  ASSERT_TRUE(rep->cleanup(nullptr));
  EXPECT_FALSE(package.exists(layer->uuid() + QStringLiteral(".png")));

  // A folder without a layer list is not tidied.
  QDir plain(folder.file(QStringLiteral("plain.zvlayered")));
  QDir().mkpath(plain.path());
  test::writeBytes(plain.filePath(QStringLiteral("mine.png")), "x");
  ASSERT_TRUE(open(QStringLiteral("plain.zvlayered"))->cleanup(nullptr));
  EXPECT_TRUE(plain.exists(QStringLiteral("mine.png")));
}

TEST_F(ZVLayeredBitmapTest, HostileLayerListsAreMadeSafe) {
  QString packagePath = folder.file(QStringLiteral("evil.zvlayered"));
  QDir().mkpath(packagePath);
  // A uuid that climbs out of the package, and a layer that is its own parent.
  QByteArray xml = R"(<?xml version="1.0"?>
<bitmap-layer zva:oid="1" xmlns:zv="http://www.zevrant.com/namespaces/zv" xmlns:zva="http://www.zevrant.com/namespaces/zva">
  <uuid><zv:string zva:string="root"/></uuid>
  <isGroup><zv:number zva:number="1" zva:type="c"/></isGroup>
  <sublayers><zv:array>
    <bitmap-layer zva:oid="2">
      <uuid><zv:string zva:string="../evil"/></uuid>
      <sublayers><zv:array><zv:object-ref zva:oid="2"/><zv:object-ref zva:oid="1"/></zv:array></sublayers>
    </bitmap-layer>
  </zv:array></sublayers>
</bitmap-layer>
)";
  ASSERT_TRUE(test::writeBytes(packagePath + QStringLiteral("/Layers.xml"), xml));
  Ref<ZVLayeredBitmapImageRep> rep = open(QStringLiteral("evil.zvlayered"));
  ASSERT_TRUE(rep);
  Ref<ZVLayeredBitmapLayer> root = rep->rootLayer();
  ASSERT_TRUE(root);
  // Loading must replace the unusable uuid and drop both references, the one to the layer itself
  // and the one to the root. Otherwise walking the tree would not end.
  for (const auto& layer : root->allLayers()) {
    EXPECT_TRUE(ZVLayeredBitmapLayer::isValidUUID(layer->uuid())) << layer->uuid().toStdString();
    EXPECT_TRUE(layer->contentURL().startsWith(packagePath + QLatin1Char('/')));
    EXPECT_LE(layer->allLayers().size(), 1u);
    if (!layer->sublayers().empty()) ADD_FAILURE() << "a cycle survived";
    // The write is tried for real: with the uuid "../evil" kept, the PNG would land beside the
    // package as evil.png, which is looked for after the loop.
    layer->updateContentWithImageExtent(pixels(2, 2).get(), makeRect(0, 0, 2, 2), nullptr);
  }
  EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("evil.png"))));
  EXPECT_TRUE(root->isGroup());
}

TEST_F(ZVLayeredBitmapTest, ExportDPIFallsBackTo300AndMaskFilesLieBesideTheMainLayer) {
  Ref<ZVLayeredBitmapImageRep> rep = open(QStringLiteral("art.zvlayered"));
  Ref<ZVLayeredBitmapLayer> layer = ZVLayeredBitmapLayer::emptyLayer();
  rep->rootLayer()->addSublayer(layer.get());
  // Without content there are no pixels to set against an extent, so no resolution can be worked
  // out and 300 is used.
  EXPECT_EQ(layer->exportDPI(), 300);
  Ref<ZVLayeredBitmapMaskLayer> mask = make<ZVLayeredBitmapMaskLayer>();
  layer->addMaskLayer(mask.get());
  // A mask gets its location through the layer it is added to, so it must be attached first. Its
  // file lies directly in the package under its own uuid, not in a folder for its layer.
  EXPECT_EQ(QFileInfo(mask->contentURL()).path(), folder.file(QStringLiteral("art.zvlayered")));
  EXPECT_EQ(QFileInfo(mask->contentURL()).fileName(), mask->uuid() + QStringLiteral(".png"));
  EXPECT_EQ(layer->compositeURL(), folder.file(QStringLiteral("art.zvlayered/")) + layer->uuid() + QStringLiteral("--composite.png"));
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

TEST(ZVLayeredBitmapCopyTest, ACopyInsertedIntoTheSamePackageGetsItsOwnFiles) {
  test::TemporaryFolder folder;
  Ref<ZVLayeredBitmapImageRep> rep = make<ZVLayeredBitmapImageRep>()->initByReferencingURL(folder.file(QStringLiteral("a.zvlayered")));
  Ref<ZVLayeredBitmapLayer> layer = ZVLayeredBitmapLayer::emptyLayer();
  rep->rootLayer()->addSublayer(layer.get());
  auto copy = dynamicCast<ZVLayeredBitmapLayer>(layer->copy());
  ASSERT_TRUE(copy);
  // Copying alone keeps the uuid and leaves the copy outside the tree; the clash arises only on
  // insertion.
  EXPECT_EQ(copy->uuid(), layer->uuid());
  EXPECT_FALSE(copy->superlayer());
  rep->rootLayer()->addSublayer(copy.get());
  // File names come from the uuid, so two layers sharing one in the same package would overwrite
  // each other's pixels. addSublayer therefore gives the newcomer a new uuid when its own is
  // already taken.
  EXPECT_NE(copy->uuid(), layer->uuid());
}

}  // namespace
}  // namespace vg
