/*
 * Drives the editing of an image: its handles, its drag, the fit into a panel and the resolution
 * limit on resizing. startMove records the image's panel and stacking index and may raise the
 * image to the front of the page. endEditing then reads that record: it fits an image that has
 * come into a different panel and gives a raised image a new place in the stack. startMove
 * therefore has to come before the endEditing that closes a drag.
 */
#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditors.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"

namespace vg {

VG_DEFINE_CLASS(ZCKImageEditor)

namespace {
float imageEditorMinimumDPI = 0;

// Returns the list's size, one past the last index, when the element is not on the page, so
// callers have to check or clamp the result.
size_t zIndexOf(const Page* page, const Element* element) {
  const auto& list = page->elements();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == element) return i;
  return list.size();
}
}  // namespace

float ZCKImageEditor::minimumDPI() { return imageEditorMinimumDPI; }
void ZCKImageEditor::setMinimumDPI(float dpi) { imageEditorMinimumDPI = dpi; }

Image* ZCKImageEditor::imageElement() const { return dynamic_cast<Image*>(m_element.get()); }

bool ZCKImageEditor::maintainAspectRatio() const {
  Image* i = imageElement();
  return i && i->maintainAspectRatio();
}

void ZCKImageEditor::updateAffordancesForUnlockedElement() {
  ZCKElementEditor::updateAffordancesForUnlockedElement();
  ZCKOperatorInterface* iface = platformInterface();
  if (iface && iface->isTextEditing()) return;
  if (Ref<ZCKOperatorAffordance> a = newImageParameterAffordance()) addAffordance(a.get());
}

bool ZCKImageEditor::startMove(Point point) {
  Image* image = imageElement();
  Page* page = image ? image->page() : nullptr;
  m_didChangeElementZOrder = false;
  // The previous panel is held by reference, so it stays alive through the drag and the pointer
  // comparison in endEditing stays meaningful.
  m_previousPanel = Ref<Panel>(image ? image->panel() : nullptr);
  m_previousZIndex = page ? zIndexOf(page, image) : 0;
  ZCKElementEditorDelegate* d = elementEditorDelegate();
  // With no delegate to ask, the image is raised. An image already in front is left alone, and
  // endEditing then has no order to restore.
  if (page && (!d || d->elementEditorShouldKeepImageTopmostDuringDrag(this)) && !page->elements().empty() &&
      m_previousZIndex != page->frontmostZOrderIndex()) {
    page->moveElementToZOrderIndex(image, page->frontmostZOrderIndex());
    m_didChangeElementZOrder = true;
  }
  return ZCKElementEditor::startMove(point);
}

// The image covers the target (the panel, or its central 60 percent when shrinking)
// when it is larger than it or has not been fitted yet.
void ZCKImageEditor::adjustCenterAndSizeWithPanel(Panel* panel, bool canShrink) {
  Image* image = imageElement();
  if (!image || !panel) return;
  Rect target = panel->frame();
  // A fifth comes off each side: a 100 by 50 panel gives a target of 60 by 30 around the same
  // middle.
  if (canShrink) target = RectInset(target, target.size.width * 0.2, target.size.height * 0.2);
  Rect r{image->frame().origin, image->size()};
  // Areas are compared, not sides: an image of 300 by 10 (3000) is not larger than a target of 100
  // by 50 (5000), although it is wider.
  const bool larger = r.size.width * r.size.height > target.size.width * target.size.height;
  if (larger || !image->alreadyAutoSized()) r = ZVFitRectInRect(r, target, true);
  // An image that was fitted before keeps its place and size unless shrinking is allowed, whatever
  // was worked out for r.
  if (!(canShrink || !image->alreadyAutoSized())) return;
  if (!(r.size.width > 0 && r.size.height > 0) || !std::isfinite(r.size.width) || !std::isfinite(r.size.height)) return;
  image->moveToPoint({r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2});
  image->resizeToSize(r.size);
  image->setAlreadyAutoSized(true);
}

void ZCKImageEditor::endEditing() {
  // Keeps the editor alive while the delegate and the model are called below.
  Ref<ZCKImageEditor> hold(this);
  Image* image = imageElement();
  Page* page = image ? image->page() : nullptr;
  Panel* panel = image ? image->panel() : nullptr;
  std::vector<Element*> clipped;
  if (page && panel)
    if (auto found = page->imagesClippedByPanel(panel)) clipped = *found;
  if (m_state == Moving && image && page && panel && panel != m_previousPanel.get()) {
    bool cancelled = false;
    if (clipped.size() >= 2) {
      ZCKElementEditorDelegate* d = elementEditorDelegate();
      const bool replace = d && d->elementEditorShouldReplaceExistingImageInPanel(this, panel, &cancelled, true);
      if (cancelled) {
        // Cancelling takes the image out of the panel. Clearing the local pointer too sends the
        // stacking code below back to the saved index.
        image->setPanel(nullptr);
        panel = nullptr;
      } else {
        if (replace) {
          Element* first = clipped.front();
          if (first != image)
            if (ComicBase* comic = image->comic()) {
              comic->removeElementFromAssembly(first, page);
              // The removed element's raw pointer must not reach the stacking loop below. With two
              // images the count also falls to one, so the fit uses the full panel and the image
              // goes just above it.
              clipped.erase(clipped.begin());
            }
        }
        adjustCenterAndSizeWithPanel(panel, clipped.size() >= 2);
      }
    } else if (clipped.size() == 1) {
      adjustCenterAndSizeWithPanel(panel, false);
    }
  }
  if (m_didChangeElementZOrder && image && page) {
    size_t index = size_t(m_previousZIndex);
    if (panel && panel != m_previousPanel.get()) {
      if (clipped.size() < 2) {
        index = zIndexOf(page, panel) + 1;
      } else {
        index = 0;
        for (Element* e : clipped) {
          const size_t at = zIndexOf(page, e);
          if (at < page->elements().size() && at > index) index = at + 1;
        }
      }
    }
    // The clamp is needed because the index can lie past the front, by the added one or when
    // zIndexOf finds nothing.
    page->moveElementToZOrderIndex(image, std::min(index, page->frontmostZOrderIndex()));
  }
  m_didChangeElementZOrder = false;
  ZCKElementEditor::endEditing();
}

void ZCKImageEditor::resizeToSizeWithSubElements(Size size, bool withSubElements) {
  Image* image = imageElement();
  // A refused size is dropped whole, not reduced to the nearest allowed one, so the image keeps
  // the size it had.
  if (image && image->isLessThanDPIAtSize(double(minimumDPI()), size)) return;
  ZCKElementEditor::resizeToSizeWithSubElements(size, withSubElements);
}

}  // namespace vg
