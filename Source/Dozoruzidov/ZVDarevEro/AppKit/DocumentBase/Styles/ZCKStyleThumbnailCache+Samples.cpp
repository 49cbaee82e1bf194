// The sample element of each style type: what a style's thumbnail shows.
#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Styles/ZCKStyleThumbnailCache.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Tail.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Stamp.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVStringDrawing.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/AttributedString.h"

namespace vg {

namespace {

QString sampleText() { return Bundle::localizedString(QStringLiteral("ABC")); }

// Asks the class at run time, so a page or panel class substituted through ComicBase answers with
// its own style type.
QString classStyleType(const Class& cls) { return cls.callClassMethod(QStringLiteral("styleType")).string(); }

Ref<Element> makePage(StyleDef* style) {
  auto page = dynamicCast<Page>(ComicBase::pageClass().createInstance());
  // The configured page class may yield something that is not a Page; a plain Page then takes its
  // place.
  if (!page) page = make<Page>();
  page->initWithSizeStyle({85, 110}, style);
  return page;
}

Ref<Element> makePanel(StyleDef* style) {
  // The plain Panel has its own factory. A substituted class is created through the runtime and
  // initialised here, and unlike makePage there is no fallback: if the instance is not an Element,
  // the result is null.
  if (&ComicBase::panelClass() == &Panel::staticClass()) return Panel::panelWithStyleSize(style, {85, 110});
  auto panel = dynamicCast<Element>(ComicBase::panelClass().createInstance());
  if (panel) panel->initWithSizeStyle({85, 110}, style);
  return panel;
}

// Wide enough for the text in the style's font: twice the point size plus the text's width,
// at least 100 points.
Ref<Element> makeCaption(StyleDef* style) {
  double width = 100;
  if (Ref<Font> font = style->valueForKey(StyleFontFont).asRef<Font>()) {
    Ref<AttributedString> text = AttributedString::withString(sampleText(), {{FontAttributeName, Value(font)}});
    // For a 48 point font and a text 90 wide this gives 2 * 48 + 90 = 186; at 20 points and 38
    // wide the sum is 78, so the width stays 100. Without a font in the style it is 100 as well.
    width = std::max(width, 2 * font->pointSize() + sizeForRect(*text, {}).width);
  }
  auto caption = Element::create<Caption>({width, 80}, style);
  // The string goes in without attributes, unlike the one measured above; the style is applied to
  // it next, and the layout is redone last, on the finished text.
  caption->setString(AttributedString::withString(sampleText()).get());
  caption->updateStringFromStyle();
  caption->relayoutText();
  return caption;
}

// A bubble inside the 100 by 80 sample with a tail to its lower left corner.
Ref<Element> makeBalloon(StyleDef* style) {
  // Covers x 7 to 93 and y 7 to 73, which leaves a margin of 7 on each side of the sample. The
  // tail's end point is therefore (7, 73).
  const Rect balloonRect{{7, 7}, {86, 66}};
  auto balloon = Balloon::create(style->valueForKey(StyleBalloonBubbleType).toInt(), style);
  balloon->setSize(balloonRect.size);
  auto tail = make<Tail>();
  tail->initWithEndPointBalloon({balloonRect.origin.x, balloonRect.origin.y + balloonRect.size.height}, balloon.get());
  balloon->addElement(tail.get());
  // Covers y 4 to 60 with its centre at (50, 32), so the bubble ends 13 points above the tail's
  // end point and leaves room for the tail to show.
  const Rect bubbleRect{{7, 4}, {86, 56}};
  auto bubble = Bubble::create(bubbleRect.size, style->valueForKey(StyleBalloonBubbleType).toInt(), balloon.get());
  bubble->setCenter({bubbleRect.origin.x + bubbleRect.size.width / 2, bubbleRect.origin.y + bubbleRect.size.height / 2});
  balloon->addElement(bubble.get());
  // The tail starts at the bubble's centre, so the bubble must be placed first. The control points
  // are reset only after both ends and the kind of tail are set.
  tail->setStartPoint(bubble->center());
  tail->setIsThoughtTail(false);
  tail->resetControlPoints();
  // Runs once tail and bubble are both added and placed, because the balloon's geometry is taken
  // from them.
  balloon->updateGeometryFromSubcomponents();
  bubble->setString(AttributedString::withString(sampleText()).get());
  bubble->updateStringFromStyle();
  bubble->setVariety(style->valueForKey(StyleBalloonBubbleVariety).toFloat());
  balloon->relayoutText();
  return balloon;
}

}  // namespace

// Lists the same eight classes as createSampleElementForType. A type added to one must be added to
// the other, or this answer and the samples actually made will disagree.
bool ZCKStyleThumbnailCache::hasSampleElementForType(const QString& type) {
  for (const Class* cls : {&ComicBase::pageClass(), &ComicBase::panelClass(), &Lettering::staticClass(), &Image::staticClass(),
                           &Caption::staticClass(), &Balloon::staticClass(), &Shape::staticClass(), &Stamp::staticClass()})
    if (type == classStyleType(*cls)) return true;
  return false;
}

Ref<Element> ZCKStyleThumbnailCache::createSampleElementForType(const QString& type, StyleDef* style,
                                                                const ZCKStyleSampleResources& resources) {
  if (!style) return nullptr;
  if (type == classStyleType(ComicBase::pageClass())) return makePage(style);
  if (type == classStyleType(ComicBase::panelClass())) return makePanel(style);
  if (type == classStyleType(Lettering::staticClass())) return Lettering::create({150, 80}, style, sampleText());
  if (type == classStyleType(Image::staticClass())) {
    auto image = Image::createWithSizeStyle({110, 85}, style);
    // Without a default picture the image keeps no handle from here; recache() runs either way,
    // after the handle is set.
    if (resources.defaultImage) image->setImageHandle(resources.defaultImage.get());
    image->recache();
    return image;
  }
  if (type == classStyleType(Caption::staticClass())) return makeCaption(style);
  if (type == classStyleType(Balloon::staticClass())) return makeBalloon(style);
  if (type == classStyleType(Shape::staticClass())) return Shape::createWithSizeStyleType({100, 100}, style, Shape::Rectangle);
  if (type == classStyleType(Stamp::staticClass()))
    return Stamp::createWithImageHandleSizeStyle(resources.stamp.get(), {100, 100}, style);
  // An unknown type gives null, which sampleElementForType passes on without storing anything.
  return nullptr;
}

}  // namespace vg
