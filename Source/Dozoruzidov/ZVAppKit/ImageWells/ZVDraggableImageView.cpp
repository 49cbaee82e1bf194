/*
 * Starts a drag of a half transparent copy of the image once the delegate has written the data. A
 * press arms the view, the first successful drag disarms it until the next press, and the
 * operation the drag returns is kept.
 */
#include "Dozoruzidov/ZVAppKit/ImageWells/ZVDraggableImageView.h"

#include "Dozoruzidov/ZVAppKit/Images/RasterImage+ZVAdditions.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Pasteboard/DragAndDrop.h"
#include "Platform/UI/Pasteboard/Pasteboard.h"

namespace vg {

VG_DEFINE_CLASS(ZVDraggableImageView)

Ref<ZVDraggableImageView> ZVDraggableImageView::create(const Rect& frame) {
  auto view = make<ZVDraggableImageView>();
  view->initWithFrame(frame);
  return view;
}

void ZVDraggableImageView::mouseDown(Event&) { m_dragged = false; }

void ZVDraggableImageView::mouseDragged(Event&) {
  if (m_dragged) return;  // one drag for each press
  Ref<ZVDraggableImageView> hold(this);
  Ref<Object> delegateHold(delegate());
  auto* writer = dynamic_cast<ZVDraggableImageViewDelegate*>(delegateHold.get());
  if (!writer || !image() || !image()->isValid()) return;
  Ref<Pasteboard> pasteboard = Pasteboard::dragPasteboard();
  Ref<RasterImage> faded = imageWithAlpha(*image(), 0.5f);
  if (!pasteboard || !faded) return;
  // Emptied before the delegate writes, so nothing from an earlier drag is offered along with the
  // new data.
  pasteboard->clearContents();
  // A refusal leaves m_dragged false, so the next movement of the same press asks the delegate
  // again.
  if (!writer->imageViewWriteDataToPasteboard(*this, *pasteboard)) return;
  m_dragged = true;
  faded->setFlipped(image()->isFlipped());
  m_lastOperation = beginDrag(this, pasteboard.get(), faded.get(), DragOperationEvery);
}

}  // namespace vg
