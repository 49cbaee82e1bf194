// Style thumbnails: drawn off the main thread from a sample of the style's type, served
// default first and then by name, redrawn when their style changes.
#include <QImage>

#include "DocumentWindowTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Styles/ZCKAppKitStyleThumbnailCache.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVFoundation/ZVNotificationCenter.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/Images/RasterImage.h"

namespace vg {
namespace {

// Tests a cache that keeps one picture for each style of a type. Asking how many thumbnails a type
// has starts their drawing on worker threads, so the tests ask for the count, wait for the drawing
// to finish and then read the pictures. Later changes reach the cache through the stylesheet it
// was made for. Pictures are compared as objects to tell whether one was redrawn, and by their
// pixels to tell whether anything was drawn.
const QString BalloonType = QStringLiteral("Balloon");

// Takes the first representation only, and gives a null image when there is no picture or its
// representation is not a bitmap. A null image has no rows, so inkedPixels() counts 0 for it and
// the check fails without a crash.
QImage pixelsOf(RasterImage* image) {
  if (!image || image->representations().empty()) return {};
  auto* rep = dynamic_cast<BitmapImageRep*>(image->representations().front().get());
  return rep ? rep->bitmap()->image() : QImage();
}

// Saves the picture to be looked at, when asked to.
void keep(RasterImage* image, const QString& name) {
  // Nothing is written unless the variable names a folder, which must exist already, as saving an
  // image does not create it.
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR"))
    pixelsOf(image).save(qEnvironmentVariable("VG_UI_GRAB_DIR") + u'/' + name + QStringLiteral(".png"));
}

// The name is set before the style is added, because the style is then looked up by that name.
// Callers get the stylesheet's own entry, which outlives the local reference dropped on return.
StyleDef* addStyle(Comic& comic, const QString& type, const QString& name) {
  Ref<StyleDef> style = comic.stylesheet()->newUserDefinedStyleForType(type);
  style->setName(name);
  comic.stylesheet()->addStyleType(style.get(), type);
  return comic.stylesheet()->styleWithNameType(name, type);
}

// The cache is declared after the document because it is made from the document's comic. On the
// way out the order turns round: the cache is closed, then released, and only then is the document
// closed.
struct CacheFixture {
  test::OpenDocument open;
  Ref<ZCKAppKitStyleThumbnailCache> cache = ZCKAppKitStyleThumbnailCache::createForComic(&open.comic());
  Stylesheet* sheet() const { return open.comic().stylesheet(); }
  ~CacheFixture() { cache->close(); }
};

int inkedPixels(const QImage& image) {
  int count = 0;
  // A pixel counts as soon as it is not fully transparent, so soft edges are included.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 0) ++count;
  return count;
}

TEST(StyleThumbnailCache, ServesDefaultFirstThenNamesCaseInsensitivelyEachDrawnWithItsStyle) {
  CacheFixture f;
  addStyle(f.open.comic(), BalloonType, QStringLiteral("Shout"));
  addStyle(f.open.comic(), BalloonType, QStringLiteral("aside"));
  // The two styles added and the default one. This call also sets the drawing going.
  ASSERT_EQ(f.cache->countOfThumbnailsForType(BalloonType, f.sheet()), 3u);
  // Still drawing: the names are there, the pictures come from the workers.
  f.cache->waitUntilThumbnailsAreDrawn();
  EXPECT_EQ(f.cache->pendingThumbnailCount(), 0u);
  // Plain character order would put "Shout" before "aside", since capitals come first; ignoring
  // case puts it last.
  const char* order[] = {"default", "aside", "Shout"};
  for (size_t i = 0; i < 3; ++i) {
    ZCKStyleThumbnail t = f.cache->thumbnailAtIndex(i, BalloonType, f.sheet());
    EXPECT_EQ(t.name, QString::fromLatin1(order[i]));
    ASSERT_TRUE(t.style && t.thumbnail) << order[i];
    EXPECT_EQ(t.style.get(), f.sheet()->styleWithNameType(t.name, BalloonType));
    keep(t.thumbnail.get(), QStringLiteral("style-thumbnail-balloon-") + t.name);
    EXPECT_GT(inkedPixels(pixelsOf(t.thumbnail.get())), 500) << order[i];
  }
  // Index 3 is one past the end and answers an empty thumbnail.
  EXPECT_FALSE(f.cache->thumbnailAtIndex(3, BalloonType, f.sheet()).style);
  // A style name that is empty means the default one.
  EXPECT_EQ(f.cache->thumbnailForStyle(QString(), BalloonType, f.sheet()),
            f.cache->thumbnailAtIndex(0, BalloonType, f.sheet()).thumbnail.get());
}

TEST(StyleThumbnailCache, AChangedStyleRedrawsOnlyItsThumbnailAndAnAddedStyleIsDrawn) {
  CacheFixture f;
  StyleDef* loud = addStyle(f.open.comic(), BalloonType, QStringLiteral("Loud"));
  f.cache->countOfThumbnailsForType(BalloonType, f.sheet());
  f.cache->waitUntilThumbnailsAreDrawn();
  // Holding the old pictures keeps their addresses from being used again, so a different pointer
  // later does mean a new picture.
  Ref<RasterImage> loudBefore(f.cache->thumbnailForStyle(QStringLiteral("Loud"), BalloonType, f.sheet()));
  Ref<RasterImage> defaultBefore(f.cache->thumbnailForStyle(StyleNameDefault, BalloonType, f.sheet()));
  ASSERT_TRUE(loudBefore && defaultBefore);
  const QImage before = pixelsOf(loudBefore.get());
  int updates = 0;
  Ref<Object> token = ZVNotificationCenter::defaultCenter().addObserverForNameObjectQueueCategoryUsingBlock(
      ZCKStyleThumbnailCacheDidUpdateNotification, f.cache.get(), nullptr, QStringLiteral("test"),
      [&](const Notification&) { ++updates; });

  // Through the stylesheet's notifying path, as an inspector's binding writes it.
  loud->setValueForKey(Value(ZVGradient::gradientWithSingleColor(Color::calibratedRGB(0.9, 0.1, 0.1))), StyleFillGradient);
  EXPECT_EQ(f.cache->thumbnailForStyle(QStringLiteral("Loud"), BalloonType, f.sheet()), loudBefore.get())
      << "the old picture shows while the new one is drawn";
  f.cache->waitUntilThumbnailsAreDrawn();
  RasterImage* loudAfter = f.cache->thumbnailForStyle(QStringLiteral("Loud"), BalloonType, f.sheet());
  ASSERT_TRUE(loudAfter);
  EXPECT_NE(loudAfter, loudBefore.get());
  EXPECT_EQ(f.cache->thumbnailForStyle(StyleNameDefault, BalloonType, f.sheet()), defaultBefore.get());
  // At least one announcement must come; how many the cache sends for one change is left open.
  EXPECT_GE(updates, 1);
  const QImage after = pixelsOf(loudAfter);
  keep(loudAfter, QStringLiteral("style-thumbnail-balloon-red"));
  const QPoint middle(after.width() / 2, after.height() / 3);
  EXPECT_NE(before.pixel(middle), after.pixel(middle));
  // Red at 0.9 is about 230 of 255 and green at 0.1 about 26, so the limits of 180 and 80 leave
  // some room around the exact colour.
  EXPECT_GT(qRed(after.pixel(middle)), 180);
  EXPECT_LT(qGreen(after.pixel(middle)), 80);

  // The count is not asked for again before the wait: the cache has to notice the new style by
  // itself, as it already keeps a table for this type.
  addStyle(f.open.comic(), BalloonType, QStringLiteral("Whisper"));
  f.cache->waitUntilThumbnailsAreDrawn();
  EXPECT_TRUE(f.cache->styleThumbnailsForType(BalloonType)->value(QStringLiteral("Whisper")));
  EXPECT_EQ(f.cache->countOfThumbnailsForType(BalloonType, f.sheet()), 3u);
  EXPECT_EQ(f.cache->thumbnailAtIndex(2, BalloonType, f.sheet()).name, QStringLiteral("Whisper"));
  // The block writes to a local counter by reference, so it must be unregistered before the test
  // returns.
  ZVNotificationCenter::defaultCenter().removeObserver(token.get());
}

TEST(StyleThumbnailCache, SamplesOfEveryKindAreDrawnAtTheirSizes) {
  CacheFixture f;
  const QString pageType = QStringLiteral("Page"), captionType = QStringLiteral("Caption");
  // A page thumbnail is the 85 by 110 page with a margin of 8 points all round.
  ASSERT_EQ(f.cache->countOfThumbnailsForType(pageType, f.sheet()), 1u);
  // A caption style with a 60-point font makes a sample wider than 100 points.
  StyleDef* big = addStyle(f.open.comic(), captionType, QStringLiteral("Big"));
  // The font is set before captions are first asked for, so the first drawing already uses it.
  big->setValueForKey(Value(Font::fontWithNameSize(QStringLiteral("ComicNeue-Bold"), 60)), StyleFontFont);
  f.cache->countOfThumbnailsForType(captionType, f.sheet());
  for (const char* type : {"Panel", "Lettering", "Image", "Shape", "Stamp", "Balloon"})
    f.cache->countOfThumbnailsForType(QString::fromLatin1(type), f.sheet());
  // One wait covers the drawings of all the types asked for above.
  f.cache->waitUntilThumbnailsAreDrawn();
  RasterImage* page = f.cache->thumbnailForStyle(StyleNameDefault, pageType, f.sheet());
  ASSERT_TRUE(page);
  // The margin counts on both sides: 85 + 2 × 8 = 101 and 110 + 2 × 8 = 126.
  EXPECT_EQ(page->size(), (Size{101, 126}));
  keep(page, QStringLiteral("style-thumbnail-page"));
  RasterImage* caption = f.cache->thumbnailForStyle(QStringLiteral("Big"), captionType, f.sheet());
  ASSERT_TRUE(caption);
  EXPECT_GT(caption->size().width, 120 + 50);
  keep(caption, QStringLiteral("style-thumbnail-caption-big"));
  for (const char* type : {"Panel", "Lettering", "Image", "Shape", "Caption"}) {
    RasterImage* image = f.cache->thumbnailForStyle(StyleNameDefault, QString::fromLatin1(type), f.sheet());
    ASSERT_TRUE(image) << type;
    keep(image, QStringLiteral("style-thumbnail-") + QString::fromLatin1(type));
    EXPECT_GT(inkedPixels(pixelsOf(image)), 100) << type;
  }
  // A type without a sample gets no table.
  EXPECT_EQ(f.cache->countOfThumbnailsForType(QStringLiteral("Nothing"), f.sheet()), 0u);
  EXPECT_FALSE(f.cache->styleThumbnailsForType(QStringLiteral("Nothing")));
}

TEST(StyleThumbnailCache, TwoDocumentsKeepSeparateCachesAndAClosedCacheHearsNothing) {
  CacheFixture one, two;
  one.cache->countOfThumbnailsForType(BalloonType, one.sheet());
  two.cache->countOfThumbnailsForType(BalloonType, two.sheet());
  one.cache->waitUntilThumbnailsAreDrawn();
  two.cache->waitUntilThumbnailsAreDrawn();
  Ref<RasterImage> twoBefore(two.cache->thumbnailForStyle(StyleNameDefault, BalloonType, two.sheet()));
  // Both documents have a default balloon style of the same name. Only the first one's changes, so
  // the second must still serve the very same picture after both caches have settled.
  one.sheet()->styleWithNameType(StyleNameDefault, BalloonType)->setValueForKey(Value(4.0), StyleStrokeWidth);
  one.cache->waitUntilThumbnailsAreDrawn();
  two.cache->waitUntilThumbnailsAreDrawn();
  EXPECT_EQ(two.cache->thumbnailForStyle(StyleNameDefault, BalloonType, two.sheet()), twoBefore.get());

  // Closed before the change, so the change must queue no drawing. The fixture closes the cache
  // once more at the end, so close() has to bear a second call.
  two.cache->close();
  two.sheet()->styleWithNameType(StyleNameDefault, BalloonType)->setValueForKey(Value(4.0), StyleStrokeWidth);
  EXPECT_EQ(two.cache->pendingThumbnailCount(), 0u);
}

}  // namespace
}  // namespace vg
