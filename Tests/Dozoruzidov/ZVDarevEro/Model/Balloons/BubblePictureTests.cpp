/*
 * A bubble can show a picture in place of plain fill, and these tests follow that picture through
 * its handle, the image helper that keeps a scaled copy, and the filter settings that hold its
 * corrections. Helper and settings must point back to the bubble that owns them, also after
 * copying and reading, because a changed correction has to reach that bubble and drop its scaled
 * copy. Drawing is checked by sampling pixels of a picture that is red on the left and blue on the
 * right. The archive tests read both pages written here and hand-made XML, and connect the images
 * to the comic before they look at the picture.
 */
#include <gtest/gtest.h>

#include "../DrawingTestSupport.h"
#include "../PictureTestSupport.h"
#include "../Text/TextTestSupport.h"
#include "BalloonFixtures.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHelper.h"

using namespace vg;
using namespace vg::test;

namespace {

// A speech balloon with one 100 × 100 bubble centred on (150, 150), white, stroked
// black, without shadow, showing the picture.
Ref<Balloon> pictureBalloon(ImageHandle* picture) {
  auto balloon = simpleBalloon(0, {150, 150}, {100, 100}, {60, 260});
  // A shadow would tint pixels next to the oval that the drawing test expects to be pure white.
  balloon->setValueForKey(Value(false), StyleShadowEnabled);
  balloon->primaryBubble()->setImageHandle(picture);
  return balloon;
}

TEST(BubblePicture, WithoutAPictureThereIsNothingToShowOrCorrect) {
  auto balloon = simpleBalloon(0, {150, 150}, {100, 100}, {60, 260});
  Bubble* bubble = balloon->primaryBubble();
  // The helper and the settings are there from the start, with their links to the bubble, so code
  // that uses them needn't wait for a picture.
  ASSERT_TRUE(bubble->imageHelper());
  EXPECT_EQ(bubble->imageHelper()->element(), bubble);
  EXPECT_EQ(bubble->filterSettings()->delegate(), bubble);
  EXPECT_FALSE(bubble->isImage());
  EXPECT_FALSE(bubble->canBeFlipped());
  bubble->setValueForKey(Value(0.5), QStringLiteral("exposure"));
  EXPECT_FALSE(bubble->hasFilteredImage()) << "corrections need a picture";
  EXPECT_FALSE(bubble->correctedImage());
  EXPECT_TRUE(bubble->imageHandles().empty());
}

TEST(BubblePicture, PictureCoversTheOutlineBounds) {
  // Covering takes the larger scale: 100 / 400 = 0.25 would leave gaps above and below, so 100 /
  // 300 is used. The width becomes 133.33 and sticks out 16.67 on each side.
  Rect r = Bubble::pictureRectForSizeInBounds({400, 300}, {{100, 100}, {100, 100}});
  EXPECT_NEAR(r.size.width, 133.333, 0.001);
  EXPECT_DOUBLE_EQ(r.size.height, 100);
  EXPECT_NEAR(r.origin.x + r.size.width / 2, 150, 1e-9);
  EXPECT_DOUBLE_EQ(r.origin.y, 100);
  // A picture without width has no scale, so the result is the empty rect and not a division by
  // zero.
  EXPECT_EQ(Bubble::pictureRectForSizeInBounds({0, 300}, {{0, 0}, {10, 10}}), Rect{});
}

TEST(BubblePicture, CorrectionsAreTheBubblesKeysAndReachOnlyTheirOwnBubble) {
  PictureComic fixture;
  auto picture = fixture.picture(QStringLiteral("p.png"), 40, 20);
  auto balloon = pictureBalloon(picture.get());
  Bubble* bubble = balloon->primaryBubble();
  EXPECT_TRUE(bubble->isImage());
  EXPECT_TRUE(bubble->isUsingImage(Value(picture)));
  ASSERT_EQ(bubble->imageHandles().size(), 1u);

  auto recorder = make<KeyRecorder>();
  // The observer is taken off again right after the change, so the recorder sees this one set and
  // nothing that follows.
  bubble->addObserver(recorder.get(), QStringLiteral("exposure"));
  bubble->setValueForKey(Value(0.5), QStringLiteral("exposure"));
  bubble->removeObserver(recorder.get(), QStringLiteral("exposure"));
  // Exactly one notice is expected, under the bubble's own key, although the value lives in the
  // filter settings.
  EXPECT_EQ(recorder->keys, QStringList{QStringLiteral("exposure")});
  EXPECT_EQ(bubble->valueForKey(QStringLiteral("exposure")).toDouble(), 0.5);
  EXPECT_EQ(bubble->valueForKeyPath(QStringLiteral("filterSettings.exposure")).toDouble(), 0.5);
  EXPECT_TRUE(bubble->hasFilteredImage());
  EXPECT_TRUE(bubble->keyIsModelProperty(QStringLiteral("exposure")));
  // Undo knows the correction by its path through the settings, while the model property just
  // above goes by the short key.
  EXPECT_TRUE(Bubble::otherUndoableProperties().contains(QStringLiteral("filterSettings.exposure")));
  EXPECT_TRUE(bubble->correctedImage());

  bubble->setFlippedHorizontalAxis(true);
  auto copy = dynamicCast<Bubble>(bubble->copy());
  ASSERT_TRUE(copy);
  // The copy needs settings of its own that report to the copy. If both bubbles shared one object,
  // the 0.1 set further down would show up in the original.
  EXPECT_NE(copy->filterSettings(), bubble->filterSettings());
  EXPECT_EQ(copy->filterSettings()->delegate(), copy.get());
  EXPECT_EQ(copy->imageHelper()->element(), copy.get());
  // The picture itself is not duplicated: both bubbles hold the same handle.
  EXPECT_EQ(copy->imageHandle(), picture.get());
  EXPECT_TRUE(copy->flippedHorizontalAxis());
  copy->setValueForKey(Value(0.1), QStringLiteral("exposure"));
  EXPECT_EQ(bubble->valueForKey(QStringLiteral("exposure")).toDouble(), 0.5);

  // A new picture drops the correction source of the old one.
  bubble->setImageHandle(nullptr);
  EXPECT_FALSE(bubble->filterSettings()->uncorrectedImage());
  EXPECT_FALSE(bubble->isImage());
}

// A correction, or a picture key of the bubble's own, drops the scaled copy kept for
// the canvas, so the next draw makes the picture again, and the draw shows the change.
TEST(BubblePicture, CorrectionsAndPictureKeysHaveThePictureMadeAgain) {
  PictureComic fixture;
  // A mid grey leaves room to get brighter. On the pure red of the usual picture, a higher
  // exposure could not raise the red any further.
  QImage grey(100, 100, QImage::Format_ARGB32);
  grey.fill(qRgb(100, 100, 100));
  ASSERT_TRUE(grey.save(fixture.folder.file(QStringLiteral("grey.png"))));
  auto balloon = pictureBalloon(fixture.track(fixture.folder.file(QStringLiteral("grey.png"))).get());
  Bubble* bubble = balloon->primaryBubble();
  ImageHelper* helper = bubble->imageHelper();
  PageCanvas before({300, 300}, 1);
  before.draw(*balloon);
  // Puts a scaled copy in the cache and confirms that it is there and counts as current. Without
  // this the later checks for a missing copy could pass on a cache that was never filled.
  auto keepScaledCopy = [helper] {
    helper->addScaledImageToCache(helper->scaledImage());
    return bool(helper->scaledImageFromCache()) && !helper->needsRescaling();
  };
  ASSERT_TRUE(keepScaledCopy());

  auto recorder = make<KeyRecorder>();
  bubble->addObserver(recorder.get(), QStringLiteral("exposure"));
  bubble->setValueForKey(Value(1.0), QStringLiteral("exposure"));
  bubble->removeObserver(recorder.get(), QStringLiteral("exposure"));
  // Dropping the copy and asking for a new one must not send a second notice to observers.
  EXPECT_EQ(recorder->keys, QStringList{QStringLiteral("exposure")});
  EXPECT_FALSE(helper->scaledImageFromCache()) << "the kept copy is dropped";
  EXPECT_TRUE(helper->needsRescaling());
  PageCanvas after({300, 300}, 1);
  after.draw(*balloon);
  after.save(QStringLiteral("/tmp/balloons-picture-exposed.png"));
  // The pixel is the bubble's centre, far from the stroke, and the margin of 30 keeps rounding
  // from passing as a change.
  EXPECT_GT(after.at(150, 150).red, before.at(150, 150).red + 30) << "drawn brighter";

  // The exposure change emptied the cache, so it has to be filled again before the next key can be
  // seen to empty it.
  ASSERT_TRUE(keepScaledCopy());
  // Inverting is a key of the bubble itself and not one of the filter settings, so it reaches the
  // cache by a different way.
  bubble->setValueForKey(Value(true), StyleImageInvert);
  EXPECT_FALSE(helper->scaledImageFromCache());
  EXPECT_TRUE(helper->needsRescaling());
  EXPECT_TRUE(bubble->valueForKey(StyleImageInvert).toBool());
}

// The picture is clipped to the oval and covers its bounds: the left half of the
// 200 × 100 picture is red, the right half blue.
TEST(BubblePicture, DrawsClippedToTheOutlineAndMirrored) {
  PictureComic fixture;
  auto balloon = pictureBalloon(fixture.picture(QStringLiteral("wide.png"), 200, 100).get());
  PageCanvas canvas({300, 300}, 1);
  canvas.draw(*balloon);
  canvas.save(QStringLiteral("/tmp/balloons-picture-bubble.png"));
  // At scale 1 the 200 × 100 picture covers the bounds from x = 50 to 250, so the colours meet at
  // x = 150 and the samples lie 30 to each side.
  EXPECT_TRUE(near(canvas.at(120, 150), pixel(255, 0, 0)));
  EXPECT_TRUE(near(canvas.at(180, 150), pixel(0, 0, 255)));
  // (140, 106) is about 45 from the centre (150, 150) and so within the radius of 50. (106, 106)
  // is about 62 away and outside it.
  EXPECT_TRUE(near(canvas.at(140, 106), pixel(255, 0, 0))) << "the picture fills the oval's height";
  EXPECT_EQ(canvas.at(106, 106), pixel(255, 255, 255)) << "outside the oval";
  // x = 60 belongs to the covering rect, which starts at 50, but lies left of the oval, which
  // starts at 100. Only the clip keeps it white.
  EXPECT_EQ(canvas.at(60, 150), pixel(255, 255, 255)) << "the covering rect is clipped";

  balloon->primaryBubble()->setFlippedHorizontalAxis(true);
  PageCanvas mirrored({300, 300}, 1);
  mirrored.draw(*balloon);
  EXPECT_TRUE(near(mirrored.at(120, 150), pixel(0, 0, 255)));
  EXPECT_TRUE(near(mirrored.at(180, 150), pixel(255, 0, 0)));

  // Turned a quarter, the halves lie above and below each other.
  balloon->primaryBubble()->setFlippedHorizontalAxis(false);
  // The flip was taken back first, so this drawing shows the rotation alone.
  balloon->primaryBubble()->rotateByDegrees(90);
  PageCanvas turned({300, 300}, 1);
  turned.draw(*balloon);
  PremultipliedPixel upper = turned.at(150, 120), lower = turned.at(150, 180);
  // Either colour may be on top: the test leaves the direction of the turn open and asks only that
  // the halves lie one above the other and differ.
  EXPECT_TRUE(near(upper, pixel(255, 0, 0)) || near(upper, pixel(0, 0, 255)));
  EXPECT_TRUE(near(lower, pixel(255, 0, 0)) || near(lower, pixel(0, 0, 255)));
  EXPECT_NE(upper, lower);
}

// Null for a null page, an empty page or a first element that isn't a balloon, so one assert
// covers all three. The pointer belongs to the page, which has to outlive its use.
Balloon* firstBalloonOf(const Ref<Page>& page) {
  return page && !page->elements().empty() ? dynamic_cast<Balloon*>(page->elements()[0].get()) : nullptr;
}

TEST(BubblePicture, RoundTripKeepsPictureFlipsAndCorrections) {
  PictureComic fixture;
  auto picture = fixture.picture(QStringLiteral("wide.png"), 200, 100);
  auto balloon = pictureBalloon(picture.get());
  Bubble* bubble = balloon->primaryBubble();
  // Only one of the two flips is set, so that reading them back would reveal a mix-up between the
  // axes.
  bubble->setFlippedVerticalAxis(true);
  bubble->setValueForKey(Value(1.4), QStringLiteral("contrast"));
  auto page = make<Page>();
  page->addElement(balloon.get());
  Ref<Page> read = roundTrip(Value(page), fixture.folder).asRef<Page>();
  Balloon* copy = firstBalloonOf(read);
  // A balloon was found, so the page is there too and can be used on the next line without a check
  // of its own.
  ASSERT_TRUE(copy);
  read->reconnectImagesFromComic(fixture.comic.get());
  Bubble* back = copy->primaryBubble();
  ASSERT_TRUE(back->isImage());
  // The handle read back need not be the same object, so the IDs are compared and not the
  // pointers.
  EXPECT_EQ(back->imageHandle()->imageID(), picture->imageID());
  EXPECT_TRUE(back->flippedVerticalAxis());
  EXPECT_FALSE(back->flippedHorizontalAxis());
  EXPECT_EQ(back->valueForKey(QStringLiteral("contrast")).toDouble(), 1.4);
  EXPECT_EQ(back->filterSettings()->delegate(), back);
  EXPECT_EQ(back->imageHelper()->element(), back);
}

// A page with one balloon and one bubble, into which the given keys are inserted. The page has oid
// 1, the balloon 2 and the bubble 3, so keys that refer to the balloon must use 2 and new objects
// need other numbers.
QByteArray pictureBalloonXML(const QByteArray& bubbleKeys) {
  return "<?xml version=\"1.0\"?><xg:Page xmlns:xg=\"x\" xmlns:zv=\"z\" xmlns:zva=\"a\" zva:oid=\"1\">"
         "<xg:frame><zv:rect zva:x=\"0\" zva:y=\"0\" zva:w=\"300\" zva:h=\"300\"/></xg:frame>"
         "<xg:elements><zv:array><xg:Balloon zva:oid=\"2\">"
         "<xg:frame><zv:rect zva:x=\"100\" zva:y=\"100\" zva:w=\"100\" zva:h=\"100\"/></xg:frame>"
         "<xg:pinned><zv:number zva:number=\"0\" zva:type=\"c\"/></xg:pinned>"
         "<xg:elements><zv:array><xg:Bubble zva:oid=\"3\">"
         "<xg:frame><zv:rect zva:x=\"100\" zva:y=\"100\" zva:w=\"100\" zva:h=\"100\"/></xg:frame>" +
         bubbleKeys + "</xg:Bubble></zv:array></xg:elements></xg:Balloon></zv:array></xg:elements></xg:Page>";
}

// The helper takes oids 7 and 8, which leaves them free of clashes with the three above. The extra
// keys land inside the helper, after its rect.
QByteArray helperXML(const QString& imageID, const QByteArray& extra) {
  return "<xg:ImageHelper zva:oid=\"7\"><xg:imageHandle><xg:ImageHandle zva:oid=\"8\"><xg:imageID><zv:string "
         "zva:string=\"" +
         imageID.toUtf8() +
         "\"/></xg:imageID></xg:ImageHandle></xg:imageHandle>"
         "<xg:imageRect><zv:rect zva:x=\"0\" zva:y=\"0\" zva:w=\"100\" zva:h=\"100\"/></xg:imageRect>" +
         extra + "</xg:ImageHelper>";
}

// One number element. The value is passed as text, so it appears in the archive exactly as written
// in the test.
QByteArray number(const char* key, const char* value, const char* type) {
  return QByteArray("<xg:") + key + "><zv:number zva:number=\"" + value + "\" zva:type=\"" + type + "\"/></xg:" + key +
         ">";
}

// Archives as other writers of the format make them.
TEST(BubblePicture, HandWrittenArchivesOfEveryVintage) {
  PictureComic fixture;
  auto picture = fixture.picture(QStringLiteral("wide.png"), 200, 100);
  const QByteArray owner = "<xg:balloon><zv:object-ref zva:oid=\"2\"/></xg:balloon>";
  // These values are exact in binary, so they stay equal to the expected doubles even if they pass
  // through a float on the way.
  const QByteArray legacyCorrections = number("brightness", "0.25", "f") + number("saturation", "1.5", "f") +
                                       number("contrast", "1.25", "f") + number("exposure", "0.5", "f") +
                                       number("sharpness", "0.125", "f") + number("blur", "2", "f");
  // The middle numbers are what the bubble must report after reading. An archive without
  // corrections has to give exposure 0, contrast 1 and blur 0.
  struct Case {
    const char* name;
    QByteArray keys;
    bool picture;
    bool flippedHorizontally;
    double exposure, contrast, blur;
    bool warned;
  };
  // Where the corrections sit decides whether they count. In the helper under imageHelper the 0.5,
  // 1.25 and 2 are taken over, while the same numbers under the older imageInfo are ignored and
  // just the picture is kept. A string in the helper's place costs the picture and gives the one
  // warning expected here.
  const Case cases[] = {
      {"current, with settings",
       owner + "<xg:imageHelper>" +
           helperXML(picture->imageID(), number("flippedVerticalAxis", "0", "c") +
                                             number("flippedHorizontalAxis", "1", "c")) +
           "</xg:imageHelper><xg:filterSettings><xg:ZVImageCorrectionProcessor zva:oid=\"9\">" +
           number("exposure", "0.75", "d") + "</xg:ZVImageCorrectionProcessor></xg:filterSettings>",
       true, true, 0.75, 1, 0, false},
      {"corrections kept in the helper",
       owner + "<xg:imageHelper>" + helperXML(picture->imageID(), legacyCorrections) + "</xg:imageHelper>", true,
       false, 0.5, 1.25, 2, false},
      {"a helper without corrections and no settings", owner + "<xg:imageHelper>" + helperXML(picture->imageID(), {}) +
                                                            "</xg:imageHelper>",
       true, false, 0, 1, 0, false},
      {"a string where the helper belongs",
       owner + "<xg:imageHelper><zv:string zva:string=\"wide.png\"/></xg:imageHelper>", false, false, 0, 1, 0, true},
      {"no helper at all", owner, false, false, 0, 1, 0, false},
      {"older model", "<xg:master><zv:object-ref zva:oid=\"2\"/></xg:master><xg:imageInfo>" +
                          helperXML(picture->imageID(), legacyCorrections) + "</xg:imageInfo>",
       true, false, 0, 1, 0, false},
  };
  for (const Case& c : cases) {
    // A new list for each case, so a warning from one archive can't be counted against the next.
    ArrayPtr warnings = makeArray();
    Ref<Page> page = readXML(pictureBalloonXML(c.keys), warnings).asRef<Page>();
    Balloon* balloon = firstBalloonOf(page);
    ASSERT_TRUE(balloon) << c.name;
    // isImage() is asked only after this, since the archives name the picture by its ID alone.
    page->reconnectImagesFromComic(fixture.comic.get());
    Bubble* bubble = balloon->primaryBubble();
    // This holds for the cases without a usable helper too: the bubble must then have made one of
    // its own.
    ASSERT_TRUE(bubble->imageHelper()) << c.name;
    EXPECT_EQ(bubble->imageHelper()->element(), bubble) << c.name;
    EXPECT_EQ(bubble->filterSettings()->delegate(), bubble) << c.name;
    EXPECT_EQ(bubble->isImage(), c.picture) << c.name;
    EXPECT_EQ(bubble->flippedHorizontalAxis(), c.flippedHorizontally) << c.name;
    EXPECT_DOUBLE_EQ(bubble->valueForKey(QStringLiteral("exposure")).toDouble(), c.exposure) << c.name;
    EXPECT_DOUBLE_EQ(bubble->valueForKey(QStringLiteral("contrast")).toDouble(), c.contrast) << c.name;
    EXPECT_DOUBLE_EQ(bubble->valueForKey(QStringLiteral("blur")).toDouble(), c.blur) << c.name;
    EXPECT_EQ(!warnings->empty(), c.warned) << c.name;
  }
}

// An image element of an older archive keeps the defaults when its helper carries no
// corrections: contrast and saturation stay 1.
TEST(BubblePicture, OlderImageElementWithoutCorrectionsKeepsTheDefaults) {
  PictureComic fixture;
  auto picture = fixture.picture(QStringLiteral("wide.png"), 200, 100);
  const QByteArray xml =
      "<?xml version=\"1.0\"?><xg:Page xmlns:xg=\"x\" xmlns:zv=\"z\" xmlns:zva=\"a\" zva:oid=\"1\">"
      "<xg:frame><zv:rect zva:x=\"0\" zva:y=\"0\" zva:w=\"300\" zva:h=\"300\"/></xg:frame>"
      "<xg:elements><zv:array><xg:Image zva:oid=\"2\">"
      "<xg:frame><zv:rect zva:x=\"10\" zva:y=\"10\" zva:w=\"100\" zva:h=\"100\"/></xg:frame>"
      "<xg:imageHelper>" +
      helperXML(picture->imageID(), {}) + "</xg:imageHelper></xg:Image></zv:array></xg:elements></xg:Page>";
  // The same reading path as for bubbles, but with an image element, whose corrections are also
  // looked for in the helper.
  Ref<Page> page = readXML(xml).asRef<Page>();
  ASSERT_TRUE(page);
  ASSERT_EQ(page->elements().size(), 1u);
  auto image = dynamicCast<Image>(page->elements()[0]);
  ASSERT_TRUE(image);
  // A missing number must not be read as 0, which for contrast and saturation would be a strong
  // correction and not a neutral one.
  EXPECT_DOUBLE_EQ(image->valueForKey(QStringLiteral("contrast")).toDouble(), 1);
  EXPECT_DOUBLE_EQ(image->valueForKey(QStringLiteral("saturation")).toDouble(), 1);
  // Default values don't count as a correction, so the picture is used as it is.
  EXPECT_FALSE(image->hasFilteredImage());
}

}  // namespace
