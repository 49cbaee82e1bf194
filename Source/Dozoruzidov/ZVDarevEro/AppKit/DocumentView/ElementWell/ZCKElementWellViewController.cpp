/*
 * Builds a grid of draggable picture buttons and turns each press into a drag or a click. The tag
 * is the one value that travels: it picks the button's pictures, is written to the drag pasteboard
 * as text and is handed to the delegate on a click. The buttons handle the mouse and ask the
 * controller, their delegate, for pictures and data; the controller passes clicks on to its own
 * delegate. A flag on each button, reset by the press and by the release, keeps a drag from also
 * counting as a click.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ElementWell/ZCKElementWellViewController.h"

#include "Dozoruzidov/ZVAppKit/Sound/ZVSound.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Platform/UI/Cursors/Cursor.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Images/SymbolImages.h"
#include "Platform/UI/Pasteboard/DragAndDrop.h"
#include "Platform/UI/Pasteboard/Pasteboard.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZCKElementWellView)
VG_DEFINE_CLASS(ZCKElementWellViewController)

namespace {

constexpr double Margin = 8, Spacing = 6;
constexpr int Columns = 3;

// The picture names by tag (the part between "well-" and "-down" / "-up").
const char* pictureStem(int64_t tag) {
  // Tags 0 to 3 are single elements and 10 to 21 the balloons. Each tag in wellTags needs a case
  // here; a tag without one, such as 4, gets no picture, and its button cannot be dragged.
  switch (tag) {
    case 0: return "panel";
    case 1: return "caption";
    case 2: return "lettering";
    case 3: return "balloon-extend";
    case 10: return "balloon-speech";
    case 11: return "balloon-thought";
    case 12: return "balloon-exclaim";
    case 13: return "balloon-exclaim2";
    case 14: return "balloon-whisper";
    case 15: return "balloon-rough";
    case 16: return "balloon-rough2";
    case 17: return "balloon-roundedsquare";
    case 18: return "balloon-square";
    case 19: return "balloon-buzzbubble";
    case 20: return "balloon-space";
    case 21: return "balloon-tv";
    default: return nullptr;
  }
}

// The well's buttons, top down like its grid.
class ZCKElementWellContentView : public View {
 public:
  bool isFlipped() const override { return true; }
};

}  // namespace

// ---- Buttons -------------------------------------------------------------------------

Ref<ZCKElementWellView> ZCKElementWellView::create(const Rect& frame, int64_t tag) {
  auto view = make<ZCKElementWellView>();
  view->initWithFrame(frame);
  view->setTag(tag);
  // Shrinks a picture that is larger than the button but does not enlarge a smaller one.
  view->setImageScaling(ImageScaling::ProportionallyDown);
  return view;
}

// Null when there is no delegate or it is of another class; each caller checks for that.
ZCKElementWellViewController* ZCKElementWellView::wellController() const {
  return dynamic_cast<ZCKElementWellViewController*>(delegate());
}

// loadView calls this by hand, since the buttons are made in code. All buttons get the same
// identifier, so only the tag tells them apart.
void ZCKElementWellView::awakeFromNib() {
  m_trackingRectTag = addTrackingRect(bounds(), this, nullptr, false);
  setIdentifier(QStringLiteral("ElementWellView"));
}

void ZCKElementWellView::resetCursorRects() {
  // The old tracking rectangle goes first: it has the old bounds, and leaving it would report the
  // pointer twice. A tag of 0 means none was added yet.
  if (m_trackingRectTag) removeTrackingRect(m_trackingRectTag);
  m_trackingRectTag = addTrackingRect(bounds(), this, nullptr, false);
  addCursorRect(bounds(), Cursor::openHandCursor().get());
}

void ZCKElementWellView::mouseEntered(Event&) {
  ZCKElementWellViewController* controller = wellController();
  // Asking for this picture also plays the sound, so it is requested here alone and only in the
  // key window.
  if (controller && window() && window()->isKeyWindow()) setImage(controller->mouseOverImageForElementWellView(*this).get());
}

void ZCKElementWellView::mouseExited(Event&) {
  ZCKElementWellViewController* controller = wellController();
  if (controller && window() && window()->isKeyWindow()) setImage(controller->normalImageForElementWellView(*this).get());
}

void ZCKElementWellView::mouseDown(Event&) { m_dragging = false; }

void ZCKElementWellView::mouseDragged(Event& event) {
  if (m_dragging) return;
  // Holds the controller for the whole drag start, during which its methods are called several
  // times.
  Ref<ZCKElementWellViewController> controller(wellController());
  if (!controller) return;
  Ref<Pasteboard> pasteboard = Pasteboard::dragPasteboard();
  Ref<RasterImage> picture = controller->dragImageForElementWellView(*this);
  // Checked before the pasteboard is touched, so a button without a picture leaves the previous
  // contents alone.
  if (!picture) return;
  pasteboard->clearContents();
  if (!controller->imageViewWriteDataToPasteboard(*this, *pasteboard)) return;
  // Set before the drag begins, so further drag events of the same press return at the top and
  // mouseUp does not add a second element.
  m_dragging = true;
  // Takes the button out of its mouse-over look while the pointer carries the picture away.
  setImage(controller->normalImageForElementWellView(*this).get());
  // The picture's centre under the pointer.
  const Size size = picture->size();
  beginDrag(this, pasteboard.get(), picture.get(), DragOperationCopy, Point{size.width / 2, size.height / 2});
  (void)event;
}

void ZCKElementWellView::mouseUp(Event& event) {
  const Point at = convertPointFromView(event.locationInWindow(), nullptr);
  // The edges count as inside. A press that is released outside the button without a drag does
  // nothing.
  const bool inside = at.x >= 0 && at.y >= 0 && at.x <= bounds().size.width && at.y <= bounds().size.height;
  if (inside && !m_dragging)
    if (Ref<ZCKElementWellViewController> controller{wellController()}) controller->elementWellViewAddElementWithTag(*this, tag());
  m_dragging = false;
}

// ---- The well ------------------------------------------------------------------------

const std::vector<int64_t>& ZCKElementWellViewController::wellTags() {
  static const std::vector<int64_t> tags{0, 1, 2, 3, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
  return tags;
}

// Tag 10 gives "well-balloon-speech-down" normally and "well-balloon-speech-up" under the pointer,
// so "-down" is the resting picture. An unknown tag gives an empty name.
QString ZCKElementWellViewController::pictureNameForTag(int64_t tag, bool mouseOver) {
  const char* stem = pictureStem(tag);
  if (!stem) return {};
  return QStringLiteral("well-") + QString::fromLatin1(stem) + (mouseOver ? QStringLiteral("-up") : QStringLiteral("-down"));
}

void ZCKElementWellViewController::loadView() {
  // Rounds up so that a partly filled last row counts: 16 tags give (16 + 2) / 3 = 6 rows. The
  // width is 16 + 3 * 48 + 2 * 6 = 172.
  const size_t rows = (wellTags().size() + Columns - 1) / Columns;
  const double width = 2 * Margin + Columns * ZCKElementWellView::Side + (Columns - 1) * Spacing;
  auto root = make<ZCKElementWellContentView>();
  root->initWithFrame({{0, 0}, {width, 2 * Margin + double(rows) * (ZCKElementWellView::Side + Spacing)}});
  root->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
  for (size_t i = 0; i < wellTags().size(); ++i) {
    // The index fills a row before going down: i = 4 is column 1, row 1, at 8 + 54 = 62 both ways.
    const Rect frame{{Margin + double(i % Columns) * (ZCKElementWellView::Side + Spacing),
                      Margin + double(i / Columns) * (ZCKElementWellView::Side + Spacing)},
                     {ZCKElementWellView::Side, ZCKElementWellView::Side}};
    Ref<ZCKElementWellView> button = ZCKElementWellView::create(frame, wellTags()[i]);
    // The delegate has to be set for the button to react at all, since its mouse methods look the
    // controller up through it.
    button->setDelegate(this);
    button->setImage(normalImageForElementWellView(*button).get());
    button->awakeFromNib();
    root->addSubview(button.get());
    m_buttons.push_back(button);
  }
  setView(root.get());
}

ZCKElementWellView* ZCKElementWellViewController::buttonWithTag(int64_t tag) const {
  for (const Ref<ZCKElementWellView>& button : m_buttons)
    if (button->tag() == tag) return button.get();
  return nullptr;
}

bool ZCKElementWellViewController::imageViewWriteDataToPasteboard(ZVDraggableImageView& view, Pasteboard& pasteboard) {
  pasteboard.clearContents();
  // The tag goes out as decimal text, "11" for tag 11. A false result makes mouseDragged give up
  // the drag.
  return pasteboard.setString(QString::number(view.tag()), ZCKElementWellPBoardType);
}

Ref<RasterImage> ZCKElementWellViewController::dragImageForElementWellView(ZCKElementWellView& view) const {
  const QString name = pictureNameForTag(view.tag(), false);
  return name.isEmpty() ? nullptr : imageNamed(name, ZCKElementWellView::Side);
}

Ref<RasterImage> ZCKElementWellViewController::normalImageForElementWellView(ZCKElementWellView& view) const {
  return dragImageForElementWellView(view);
}

Ref<RasterImage> ZCKElementWellViewController::mouseOverImageForElementWellView(ZCKElementWellView& view) const {
  // Played before the name is looked up, so each call makes the sound, even for a tag without a
  // picture.
  if (Ref<ZVSound> sound = ZVSound::soundNamed(QStringLiteral("Well"))) sound->play();
  const QString name = pictureNameForTag(view.tag(), true);
  return name.isEmpty() ? nullptr : imageNamed(name, ZCKElementWellView::Side);
}

void ZCKElementWellViewController::elementWellViewAddElementWithTag(ZCKElementWellView&, int64_t tag) {
  // The strong reference keeps the delegate alive during the call. If it is gone or does not
  // implement the interface, the click has no effect.
  Ref<Object> held = m_delegate.lock();
  if (auto* d = dynamic_cast<ZCKElementWellViewControllerDelegate*>(held.get())) d->elementWellControllerDidAddElementWithTag(*this, tag);
}

}  // namespace vg
