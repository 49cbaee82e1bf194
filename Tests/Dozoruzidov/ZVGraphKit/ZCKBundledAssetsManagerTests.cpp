// The assets catalogue over a resources folder of our own: collections and items in
// their orders, labels, the values chosen items store and finding them back, and the
// thumbnail cache that a second manager finds on disk without drawing again.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVGraphKit/Recipes/ZCKBundledAssetsManager.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "TestSupport.h"

namespace vg {
namespace {

void touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
}

// Textures in two numbered collections, fills without collections, filters in two.
class BundledAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString r = m_resources.path();
    for (const char* name : {"Textures/10 Stone/b.png", "Textures/2 Paper/10 x.png", "Textures/2 Paper/2 y.png",
                             "Textures/2 Paper/A.png", "Fills/Dots.png", "Fills/checks.png",
                             "Filters/Photo/Sepia.xgfilter", "Filters/Photo/Old.iFilter", "Filters/Sketch/1 Ink.xgfilter"})
      touch(r + u'/' + QString::fromLatin1(name));
  }
  test::TemporaryFolder m_resources, m_cache;
};

TEST_F(BundledAssetsTest, CollectionsCompareNumbersByValueAndItemsAsText) {
  ZCKBundledAssetsManager m(m_resources.path(), m_cache.path());
  ASSERT_EQ(m.countOfCollectionsOfAssetsOfType(0), 2u);
  EXPECT_EQ(m.nameForCollectionOfType(0, 0), "2 Paper");
  EXPECT_EQ(m.nameForCollectionOfType(0, 1), "10 Stone");
  EXPECT_EQ(m.subpathForAssetsOfType(0, 1), "Textures/10 Stone");
  QStringList names;
  for (const QString& path : m.pathsForAssetsOfType(0, 0)) names << QFileInfo(path).fileName();
  EXPECT_EQ(names, (QStringList{"10 x.png", "2 y.png", "A.png"}));
  EXPECT_EQ(m.labelForAssetOfType(0, 0, 2), "A");
}

TEST_F(BundledAssetsTest, ATypeFolderWithoutSubfoldersIsOneUnnamedCollection) {
  ZCKBundledAssetsManager m(m_resources.path(), m_cache.path());
  EXPECT_EQ(m.collectionsOfAssetsOfType(1), QStringList{QString()});
  EXPECT_EQ(m.labelForCollectionOfType(1, 0), "Fills");
  EXPECT_EQ(m.subpathForAssetsOfType(1, 0), "Fills");
  ASSERT_EQ(m.countOfAssetsOfType(1, 0), 2u);
  EXPECT_EQ(QFileInfo(m.pathForAssetOfType(1, 0, 0)).fileName(), "checks.png");
  // Found back from the image identifier a built-in picture gets.
  size_t c = 99, i = 99;
  EXPECT_TRUE(m.hasBundledAssetOfTypeWithRelativePath(1, "Fills/Dots.png", &c, &i));
  EXPECT_EQ(c, 0u);
  EXPECT_EQ(i, 1u);
}

TEST_F(BundledAssetsTest, FiltersStartWithNoneAndStoreCollectionSlashName) {
  ZCKBundledAssetsManager m(m_resources.path(), m_cache.path());
  ASSERT_EQ(m.countOfAssetsOfType(2, 0), 3u);  // None, Old, Sepia
  EXPECT_EQ(m.pathForAssetOfType(2, 1, 0), "None");
  EXPECT_EQ(m.representedObjectForAssetOfType(2, 0, 0, nullptr).string(), "None");
  EXPECT_EQ(m.representedObjectForAssetOfType(2, 0, 2, nullptr).string(), "Photo/Sepia");
  EXPECT_EQ(m.representedObjectForAssetOfType(2, 1, 1, nullptr).string(), "Sketch/1 Ink");

  struct Case {
    const char* stored;
    bool found;
    size_t collection, item;
  } cases[] = {
      {"None", true, 0, 0},
      {"Photo/Sepia", true, 0, 2},
      {"Photo/Old", true, 0, 1},     // the legacy extension
      {"1 Ink", true, 1, 1},         // a bare name of an old document: the last collection
      {"Photo/Missing", false, 0, 0},
      {"../Textures/2 Paper/A", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& k : cases) {
    size_t c = 77, i = 77;
    const bool found = m.hasBundledAssetOfTypeWithRepresentedObject(2, Value(QString::fromUtf8(k.stored)), &c, &i);
    EXPECT_EQ(found, k.found) << k.stored;
    if (k.found) {
      EXPECT_EQ(c, k.collection) << k.stored;
      EXPECT_EQ(i, k.item) << k.stored;
    } else {
      EXPECT_EQ(c, 77u) << "indexes are written only when found: " << k.stored;
    }
  }
  // A value that is not a string, and a type that has no folder, find nothing.
  EXPECT_FALSE(m.hasBundledAssetOfTypeWithRepresentedObject(2, Value(3), nullptr, nullptr));
  EXPECT_FALSE(m.hasBundledAssetOfTypeWithRelativePath(7, "Textures/2 Paper/A.png", nullptr, nullptr));
  EXPECT_TRUE(m.pathsForAssetsOfType(7, 0).isEmpty());
  EXPECT_TRUE(m.nameForAssetType(7).isEmpty());
}

// Thumbnails as small bitmaps written as PNG files; counts how many were drawn.
class DrawingManager : public ZCKBundledAssetsManager {
 public:
  using ZCKBundledAssetsManager::ZCKBundledAssetsManager;
  mutable int drawn = 0;
  QString extensionForCachedImage() const override { return QStringLiteral("png"); }
  Ref<ZVImage> imageAtPath(const QString& path) const override { return ZVImage::createWithContentsOfFile(path); }
  void writeImageToPath(ZVImage& image, const QString& path) const override { image.writeToFile(path); }
  Ref<ZVImage> thumbnailForAssetOfType(int, const QString&, Size) const override {
    ++drawn;
    Ref<ZVImage> image = ZVImage::createWithCGSize({8, 8});
    image->lockFocus();
    GraphicsContext::current()->setFillColor({1, 0, 0, 1});
    GraphicsContext::current()->fillRect({{0, 0}, {8, 8}});
    image->unlockFocus();
    return image;
  }
};

TEST_F(BundledAssetsTest, ThumbnailsAreDrawnOnceAndFoundOnDiskByTheNextManager) {
  {
    DrawingManager first(m_resources.path(), m_cache.path());
    ASSERT_TRUE(first.imageForAssetOfType(0, 0, 0));
    ASSERT_TRUE(first.imageForAssetOfType(0, 0, 0));
    EXPECT_EQ(first.drawn, 1);
    EXPECT_TRUE(QFileInfo::exists(m_cache.file("Textures/2 Paper/10 x.png")));
    EXPECT_TRUE(first.imageForAssetOfType(2, 0, 0));  // "None" gets a file of its own
    EXPECT_TRUE(QFileInfo::exists(m_cache.file("Filters/Photo/None.png")));
  }
  DrawingManager second(m_resources.path(), m_cache.path());
  Ref<ZVImage> again = second.imageForAssetOfType(0, 0, 0);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->size().width, 8);
  EXPECT_EQ(second.drawn, 0);
  // Past the end of a collection there is nothing to draw.
  EXPECT_FALSE(second.imageForAssetOfType(0, 0, 9));
}

}  // namespace
}  // namespace vg
