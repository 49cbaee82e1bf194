// The insert actions: new elements of the comic's default styles with default sizes and
// texts, made centred on a point of the editing page, and the commands that put them
// at the insert point. Only the comic's own operations change the model, so undo and
// redisplay follow from it.
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKNSBaseComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Tail.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Stamp.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageFile.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/UI/Actions/SenderTag.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Sound/Sound.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

namespace {

// Stamps and shapes are made this size.
constexpr float kZCKDefaultShapeSize = 150;
// Shapes and lines are built from a square of this side, centred on the requested point.
constexpr double DefaultShapeSide = 100;
// The random spread of insertions without an insert point.
constexpr double InsertSquareSide = 60;

}  // namespace

// The whole frame of the editing page in the canvas's coordinates, or an empty rectangle when no
// page is being edited. No scroll position is consulted here.
Rect ZCKNSBaseComicViewController::visibleRect() const {
  Page* page = editingPage();
  return page ? convertRectFromPage(page->frame(), page) : RectZero;
}

// A point in page coordinates for the next insertion. Without a set insert point the result is
// random, so two calls can differ: a command should ask once and keep the answer.
Point ZCKNSBaseComicViewController::currentInsertPoint() const {
  Page* page = editingPage();
  // A set insert point wins and is only rounded, not converted, because it is already held in page
  // coordinates.
  if (ZVPointIsValid(m_insertPoint)) return ZVRoundPoint(m_insertPoint);
  Comic* c = comic();
  const Rect pageRect = convertRectFromPage(c ? c->pageRect() : RectZero, page);
  Rect area = RectIntersection(visibleRect(), pageRect);
  // With no overlap there would be no area to centre in, so the page rectangle is used alone.
  if (RectIsEmpty(area)) area = pageRect;
  // The spread is laid out in canvas coordinates and converted to the page only afterwards. In an
  // area 600 by 800 at the origin the square runs from (270, 370) to (330, 430), so repeated
  // insertions seldom land exactly on top of each other.
  const Rect square = ZVCenterInRect(area, Rect{{0, 0}, {InsertSquareSide, InsertSquareSide}});
  return ZVRoundPoint(convertPointToPage(ZVRandomPointInRect(square), page));
}

QString ZCKNSBaseComicViewController::defaultString() {
  return Bundle::localizedString(QStringLiteral("Your words here..."));
}

namespace {

// Looks the style up by the default style name together with the element type. The result is null
// without a comic, a stylesheet or a matching style, and the builders below hand that null on to
// the element factories as it is.
StyleDef* defaultStyle(Comic* comic, const QString& type) {
  Stylesheet* sheet = comic ? comic->stylesheet() : nullptr;
  return sheet ? sheet->styleWithNameType(StyleNameDefault, type) : nullptr;
}

}  // namespace

// Like the other builders here, this leaves the page's contents alone: the caption becomes part of
// the comic only when insertElement gets it. The result may be null, which callers must test.
Ref<Caption> ZCKNSBaseComicViewController::defaultCaptionAtLocation(Point location) const {
  Ref<Caption> caption = Caption::captionWithStyleAndText(defaultStyle(comic(), QStringLiteral("Caption")), defaultString());
  if (caption) caption->moveToPoint(location);
  return caption;
}

// The type goes to the factory unchecked; insertBalloon takes it from the sender's tag, so the
// menu tags and the balloon types have to agree.
Ref<Balloon> ZCKNSBaseComicViewController::defaultBalloonWithTypeAtLocation(int type, Point location) const {
  Ref<Balloon> balloon =
      Balloon::balloonWithTypeStyleAndText(type, defaultStyle(comic(), QStringLiteral("Balloon")), defaultString());
  if (balloon) balloon->moveToPoint(location);
  return balloon;
}

Ref<Panel> ZCKNSBaseComicViewController::defaultPanelAtLocation(Point location) const {
  Comic* c = comic();
  const Size page = c ? c->pageRect().size : Size{};
  // A third of the page each way, so a 600 by 900 page gives a panel of 200 by 300. Without a
  // comic the size is zero. The style type comes from the class's own name rather than from a
  // literal.
  Ref<Panel> panel = Panel::panelWithStyleSize(defaultStyle(c, Panel::staticClass().name()), {page.width / 3, page.height / 3});
  if (panel) panel->moveToPoint(location);
  return panel;
}

Ref<Lettering> ZCKNSBaseComicViewController::defaultLetteringAtLocation(Point location) const {
  Ref<Lettering> lettering = Lettering::letteringWithStyleAndText(defaultStyle(comic(), QStringLiteral("Lettering")),
                                                                  Bundle::localizedString(QStringLiteral("Lettering")));
  if (lettering) lettering->moveToPoint(location);
  return lettering;
}

Ref<Shape> ZCKNSBaseComicViewController::defaultShapeWithTypeAtLocation(int type, Point location) const {
  // The size is fixed before the move, so moving changes only the position.
  Ref<Shape> shape = Shape::createWithSizeStyleType({DefaultShapeSide, DefaultShapeSide},
                                                    defaultStyle(comic(), QStringLiteral("Shape")), type);
  if (shape) shape->moveToPoint(location);
  return shape;
}

// Builds the line as a user shape whose path is the diagonal of the default square. For the
// location (200, 200) the path runs from (150, 150) to (250, 250).
Ref<Shape> ZCKNSBaseComicViewController::defaultLineShapeAtLocation(Point location) const {
  const Rect square = ZVMakeRectFromCenterAndSize(location, {DefaultShapeSide, DefaultShapeSide});
  Ref<Shape> line = Shape::createWithSizeStyleType(square.size, defaultStyle(comic(), QStringLiteral("Shape")), Shape::User);
  if (!line) return nullptr;
  // The path alone places the line.
  line->replacePath(ZVBezierPath::bezierPathWithLineFromTo({RectGetMinX(square), RectGetMinY(square)},
                                                           {RectGetMaxX(square), RectGetMaxY(square)})
                        .get());
  // An open line encloses nothing to paint, so fill is switched off on the element itself,
  // whatever the default shape style says.
  line->setValueForKey(Value(false), StyleFillEnabled);
  return line;
}

// Makes an image element centred on the location, or as near to it as the page allows. With resize
// set, a picture taller than a third of the page is fitted first. Returns null without a comic or
// a picture.
Ref<Image> ZCKNSBaseComicViewController::defaultImageWithHandleAtLocationResizeImageToFit(ImageHandle* handle,
                                                                                         Point location,
                                                                                         bool resize) const {
  Comic* c = comic();
  Ref<ZVImage> picture = handle ? handle->image() : nullptr;
  if (!c || !picture) return nullptr;
  const Size size = picture->size();
  Rect rect = ZVMakeRectFromCenterAndSize(location, size);
  const Rect pageRect = c->pageRect();
  const double third = pageRect.size.height / 3;
  // Only the height starts the fitting. On a page 900 high the limit is 300: a 600 by 900 picture
  // is fitted into a box of 600 by 300, while one of 2000 by 200 keeps its size here and is left
  // to the next step. Only the fitted size is used, so the centre stays at the location.
  if (resize && size.height > third)
    rect = ZVMakeRectFromCenterAndSize(location, ZVFitRectInRect(rect, ZVMakeRectFromCenterAndSize(location, {size.width, third}), false).size);
  // This may shift the rectangle, so the centre is read from it again below instead of reusing the
  // location.
  rect = ZVEnsureRectIsInsideRect(rect, pageRect);
  Ref<Image> image = Image::createWithSizeStyle(rect.size, defaultStyle(c, QStringLiteral("Image")));
  image->moveToPoint(ZVCenterOfRect(rect));
  image->setImageHandle(handle);
  return image;
}

// Finds the picture by name among the comic's own images, and gives null when there is no comic,
// no image manager or no such name.
Ref<Stamp> ZCKNSBaseComicViewController::defaultStampWithNameAtLocation(const QString& name, Point location) const {
  Comic* c = comic();
  ImageManager* manager = c ? c->imageManager() : nullptr;
  Ref<ImageHandle> handle = manager ? manager->imageWithName(name) : nullptr;
  if (!handle) return nullptr;
  Ref<Stamp> stamp = Stamp::createWithImageHandleSizeStyle(handle.get(), {kZCKDefaultShapeSize, kZCKDefaultShapeSize},
                                                           defaultStyle(c, QStringLiteral("Stamp")));
  stamp->setImageHandle(handle.get());
  stamp->moveToPoint(location);
  // The stamp refers to the editing page as soon as it is returned, before anything has added it
  // to that page.
  stamp->setPage(editingPage());
  return stamp;
}

// Commands.

void ZCKNSBaseComicViewController::insertCaption(Object*) {
  // The reference lives for the whole if statement, which keeps the caption alive while
  // insertElement works with the bare pointer.
  if (Ref<Caption> caption = defaultCaptionAtLocation(currentInsertPoint())) insertElement(caption.get());
}

void ZCKNSBaseComicViewController::insertPanel(Object*) {
  if (Ref<Panel> panel = defaultPanelAtLocation(currentInsertPoint())) insertElement(panel.get());
}

void ZCKNSBaseComicViewController::insertLettering(Object*) {
  if (Ref<Lettering> lettering = defaultLetteringAtLocation(currentInsertPoint())) insertElement(lettering.get());
}

void ZCKNSBaseComicViewController::insertBalloon(Object* sender) { insertBalloonWithType(int(senderTag(sender))); }

void ZCKNSBaseComicViewController::insertBalloonWithType(int type) {
  Ref<Balloon> balloon = defaultBalloonWithTypeAtLocation(type, currentInsertPoint());
  // insertElement returns silently without a page, so the page is tested here as well; otherwise
  // the code below would select a bubble of a balloon that was never inserted.
  if (!balloon || !editingPage()) return;
  insertElement(balloon.get());
  // Typing goes to the bubble.
  ZCKBaseDocumentViewController* dvc = documentViewController();
  // insertElement has just selected the balloon; passing false replaces that selection with the
  // bubble instead of adding to it.
  if (dvc && balloon->primaryBubble()) dvc->selectElement(balloon->primaryBubble(), false);
}

// Adds one more bubble to an existing balloon and selects it. The order matters: the bubble joins
// the balloon, then its control points are reset, and the balloon's geometry is recomputed last so
// that it takes in the finished bubble.
void ZCKNSBaseComicViewController::extendBalloonWithType(Balloon* balloon, int type) {
  Comic* c = comic();
  if (!balloon || !c) return;
  Ref<Bubble> bubble = balloon->newBubble();
  if (!bubble) return;
  bubble->setType(type);
  c->addElementToAssembly(bubble.get(), balloon);
  bubble->resetControlPoints();
  balloon->updateGeometryFromSubcomponents();
  // The comic view takes the keyboard focus from whatever control had it, so that key presses
  // reach the page where the new bubble is selected.
  if (View* view = platformComicView(); view && view->window()) view->window()->makeFirstResponder(view);
  if (ZCKBaseDocumentViewController* dvc = documentViewController()) dvc->selectElement(bubble.get(), false);
}

// Grows the balloon under the point, or makes a new balloon there when no bubble is hit.
void ZCKNSBaseComicViewController::extendBalloonAtLocation(Point location) {
  Page* page = editingPage();
  if (!page) return;
  if (Bubble* bubble = page->bubbleAtPoint(location)) {
    Balloon* balloon = bubble->balloon();
    const std::vector<Bubble*> bubbles = balloon ? balloon->bubbles() : std::vector<Bubble*>();
    // The new bubble copies the type of the balloon's last bubble, not of the one that was hit.
    // With bubbles of types 1, 1 and 4, a hit on the first still adds one of type 4.
    if (!bubbles.empty()) return extendBalloonWithType(balloon, bubbles.back()->type());
  }
  // The insert point must move first, since insertBalloon takes its position from
  // currentInsertPoint. The point is not put back afterwards.
  changeInsertPoint(location);
  insertBalloon(nullptr);
}

// Adds a tail to the balloon that the selection points to, whether the balloon itself, one of its
// bubbles or one of its tails is selected.
void ZCKNSBaseComicViewController::insertBalloonTail(Object*) {
  ZCKBaseDocumentViewController* dvc = documentViewController();
  Comic* c = comic();
  if (!dvc || !c) return;
  const std::vector<Element*> unlocked = dvc->unlockedSelectedElements();
  if (unlocked.empty()) return;
  // Only the first unlocked element counts. If that is a caption, nothing happens even when a
  // balloon is selected after it.
  Element* first = unlocked.front();
  Balloon* balloon = dynamic_cast<Balloon*>(first);
  if (auto* bubble = dynamic_cast<Bubble*>(first)) balloon = bubble->balloon();
  if (auto* tail = dynamic_cast<Tail*>(first)) balloon = tail->balloon();
  if (!balloon) return;
  Ref<Tail> tail = Tail::tailForBalloon(balloon);
  if (!tail) return;
  // The same order as for an added bubble: join the balloon, reset the control points, then
  // recompute the geometry with the tail included.
  c->addElementToAssembly(tail.get(), balloon);
  tail->resetControlPoints();
  balloon->updateGeometryFromSubcomponents();
  ZVLogInfo("added tail: %@", Value(tail.get()));
  // The selection goes to the balloon's primary bubble, not to the new tail.
  if (balloon->primaryBubble()) dvc->selectElement(balloon->primaryBubble(), false);
}

void ZCKNSBaseComicViewController::insertShape(Object* sender) {
  // The sender's tag is the shape type, as it is the balloon type in insertBalloon.
  if (Ref<Shape> shape = defaultShapeWithTypeAtLocation(int(senderTag(sender)), currentInsertPoint()))
    insertElement(shape.get());
}

void ZCKNSBaseComicViewController::insertLineShape(Object* sender) {
  Ref<Shape> line = defaultLineShapeAtLocation(currentInsertPoint());
  if (!line) return;
  const int64_t tag = senderTag(sender);
  // Tag 0 sets an end point style on the right end and tag 2 on both ends. Any other tag, such as
  // 1, sets neither, and the line keeps what its style gives. All this precedes insertElement, so
  // the line enters the comic complete.
  if (tag == 0) {
    line->setValueForKey(Value(3), StyleStrokeRightEndPoint);
  } else if (tag == 2) {
    line->setValueForKey(Value(3), StyleStrokeLeftEndPoint);
    line->setValueForKey(Value(3), StyleStrokeRightEndPoint);
  }
  insertElement(line.get());
}

namespace {

// A handle whose picture is the file's own, not the stand-in for one that did not load.
bool showsPicture(ImageHandle* handle) {
  Ref<ZVImage> picture = handle ? handle->image() : nullptr;
  return picture && picture != ImageFile::substituteImageFile()->image();
}

// The handle's picture as a new image at the insertion point, fitted to the page; a beep
// and nothing inserted when there is no picture or no page.
bool insertPictureOf(ZCKNSBaseComicViewController& controller, ImageHandle* handle) {
  Ref<Image> image = showsPicture(handle)
                         ? controller.defaultImageWithHandleAtLocationResizeImageToFit(handle, controller.currentInsertPoint(), true)
                         : nullptr;
  // insertElement reports nothing when it gives up, so its conditions are met beforehand: a
  // non-null image implies a comic, and the page is tested here. That makes the true below mean
  // that the image was handed over for insertion.
  if (!image || !controller.editingPage()) {
    Sound::beep();
    return false;
  }
  controller.insertElement(image.get());
  return true;
}

}  // namespace

bool ZCKNSBaseComicViewController::insertImageWithURL(const QString& url) {
  Comic* c = comic();
  const QUrl parsed(url);
  const QString path = parsed.isLocalFile() ? parsed.toLocalFile() : url;
  ZVLogInfo("inserting image at path: %@", path);
  // Only local files are read; other schemes are never fetched.
  const bool local = parsed.isLocalFile() || parsed.scheme().isEmpty();
  // The conditions run from left to right, so the file is tracked only once it is known to be an
  // existing regular file; a folder or a missing path fails. Every failure ends as a null handle,
  // which insertPictureOf answers with a beep and false.
  Ref<ImageHandle> handle = local && c && c->imageManager() && QFileInfo(path).isFile()
                                ? c->imageManager()->trackImageAtLocation(path)
                                : nullptr;
  return insertPictureOf(*this, handle.get());
}

// Stores the bytes with the comic's images and inserts the result. Empty data, or a type such as
// "tar.gz" or an empty one, is refused before anything is cached, while "png" passes.
bool ZCKNSBaseComicViewController::insertImageWithData(const QByteArray& data, const QString& type) {
  Comic* c = comic();
  // The type names the stored file's extension: letters and digits only.
  static const QRegularExpression extension(QStringLiteral("^[A-Za-z0-9]{1,10}$"));
  Ref<ImageHandle> handle = c && c->imageManager() && !data.isEmpty() && extension.match(type).hasMatch()
                                ? c->imageManager()->cacheImageData(data, type)
                                : nullptr;
  return insertPictureOf(*this, handle.get());
}

}  // namespace vg
