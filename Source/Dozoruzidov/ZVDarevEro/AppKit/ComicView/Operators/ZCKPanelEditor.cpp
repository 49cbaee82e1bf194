#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditors.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"

namespace vg {

VG_DEFINE_CLASS(ZCKPanelEditor)

Panel* ZCKPanelEditor::panel() const { return dynamic_cast<Panel*>(m_element.get()); }

// The picture under the point among those the panel clips; from the topmost down, each
// hit is selected in turn, so the lowest one under the point ends up selected.
bool ZCKPanelEditor::doubleHit(Point point) {
  Panel* p = panel();
  Page* page = p ? p->page() : nullptr;
  ZCKElementEditorInterface* iface = editorInterface();
  if (!page || !iface) return true;
  const auto clipped = page->imagesClippedByPanel(p);
  if (!clipped) return true;
  Ref<ZCKPanelEditor> hold(this);
  std::vector<Ref<Element>> images(clipped->begin(), clipped->end());
  for (auto it = images.rbegin(); it != images.rend(); ++it)
    if ((*it)->containsPoint(point)) iface->selectElement(it->get());
  return true;
}

bool ZCKPanelEditor::maintainAspectRatio() const {
  Panel* p = panel();
  return p && p->hasImage();
}

bool ZCKPanelEditor::shouldNudgeSubElements() {
  Panel* p = panel();
  Page* page = p ? p->page() : nullptr;
  ZCKElementEditorDelegate* d = elementEditorDelegate();
  if (!page || !d) return true;
  return !d->elementEditorSelectionIncludesAnyOfElements(this, page->elementsReferencingPanel(p));
}

}  // namespace vg
