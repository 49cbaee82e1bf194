// What the controller answers the tools, their element editors and the smart guides
// about the page being edited, the selection and the guide candidates; the insert point
// and the insertion of new elements; making shapes editable; action validation.
#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKNSBaseComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKSelectionTool.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Contour.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/Foundation/UserDefaults.h"

namespace vg {

namespace {

// Compares addresses, not contents: two equal-looking elements are still different ones. The
// search is linear.
bool contains(const std::vector<Element*>& list, const Element* element) {
  return std::find(list.begin(), list.end(), element) != list.end();
}

// Removes every occurrence and keeps the order of the rest; an element that is not in the list
// changes nothing.
void removeFrom(std::vector<Element*>& list, const Element* element) {
  list.erase(std::remove(list.begin(), list.end(), element), list.end());
}

}  // namespace

// The insert point.

void ZCKNSBaseComicViewController::resetInsertPoint() { m_insertPoint = ZVPointInvalid; }

// Compares the editing page with the one last seen and acts only on a difference, so it can be
// called whenever a change is possible.
void ZCKNSBaseComicViewController::editingPageMayHaveChanged() {
  Page* current = editingPage();
  // The page is remembered weakly, so a removed page is not kept alive by it. A page that is
  // already gone gives null here; one still alive is held by this reference until the callback
  // returns.
  Ref<Page> previous = m_knownEditingPage.lock();
  if (previous.get() == current) return;
  // Recorded before the callback, so that a nested call made from there finds no difference and
  // returns at once.
  m_knownEditingPage = WeakRef<Page>(current);
  // The old insert point was in the previous page's coordinates and means nothing on the new one.
  resetInsertPoint();
  editingPageDidChange(previous.get(), current);
}

// Read from the user defaults at each insertion, so a changed preference applies to the next
// element and leaves existing ones alone.
bool ZCKNSBaseComicViewController::insertedElementsShouldClip() {
  return UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("ClipElementsPreference"));
}

// The common end of the insert commands: sets clipping, adds the element to the editing page,
// assigns it to a panel and selects it. It does nothing, and tells the caller nothing, when the
// element, comic or page is missing.
void ZCKNSBaseComicViewController::insertElement(Element* element) {
  Comic* target = comic();
  Page* page = editingPage();
  if (!element || !target || !page) return;
  element->setShouldClip(insertedElementsShouldClip());
  target->addElementToAssembly(element, page);
  // Comes after the element has joined the page, whose panels are asked. The element's centre is
  // the point that decides, so the element must already be in its final position.
  page->updatePanelMembershipOfElementWithPoint(element, element->center());
  if (ZCKBaseDocumentViewController* dvc = documentViewController()) dvc->selectElement(element, false);
}

// Answers to the tools.

Rect ZCKNSBaseComicViewController::pageRectForTool(ZCKTool*) const {
  Comic* c = comic();
  return c ? c->pageRect() : RectZero;
}

// The tool is ignored: every tool gets the same selection, and an empty list when there is no
// document view controller.
std::vector<Element*> ZCKNSBaseComicViewController::selectedElementsForTool(ZCKTool*) const {
  ZCKBaseDocumentViewController* dvc = documentViewController();
  return dvc ? dvc->selectedElements() : std::vector<Element*>();
}

std::vector<Element*> ZCKNSBaseComicViewController::selectedElementsForSelectionTool(ZCKSelectionTool*) const {
  return selectedElementsForTool(nullptr);
}

std::vector<Element*> ZCKNSBaseComicViewController::selectedMainElementsForSelectionTool(ZCKSelectionTool*) const {
  ZCKBaseDocumentViewController* dvc = documentViewController();
  return dvc ? dvc->selectedMainElements() : std::vector<Element*>();
}

// Limited to the page that the tool names, which need not be the page being edited.
std::vector<Element*> ZCKNSBaseComicViewController::unlockedSelectedElementsForSelectionTool(ZCKSelectionTool*,
                                                                                                   Page* page) const {
  ZCKBaseDocumentViewController* dvc = documentViewController();
  return dvc ? dvc->unlockedSelectedElementsOnPage(page) : std::vector<Element*>();
}

// Unlike insertElement, this leaves clipping and panel membership as the tool set them, and only
// adds and selects the element.
void ZCKNSBaseComicViewController::toolDidCreateElement(ZCKTool*, Element* element) {
  Comic* target = comic();
  Page* page = editingPage();
  if (!element || !target || !page) return;
  target->addElementToAssembly(element, page);
  if (ZCKBaseDocumentViewController* dvc = documentViewController()) dvc->selectElement(element, false);
}

void ZCKNSBaseComicViewController::selectionToolDidClearSelection(ZCKSelectionTool*) {
  if (ZCKBaseDocumentViewController* dvc = documentViewController()) dvc->deselectAll();
}

// False replaces the selection with this element; the extending answer below passes true to keep
// what is already selected.
void ZCKNSBaseComicViewController::selectionToolSelectedElement(ZCKSelectionTool*, Element* element) {
  if (ZCKBaseDocumentViewController* dvc = documentViewController()) dvc->selectElement(element, false);
}

void ZCKNSBaseComicViewController::selectionToolExtendedSelectionWithElement(ZCKSelectionTool*, Element* element) {
  if (ZCKBaseDocumentViewController* dvc = documentViewController()) dvc->selectElement(element, true);
}

void ZCKNSBaseComicViewController::selectionToolDeselectedElement(ZCKSelectionTool*, Element* element) {
  if (ZCKBaseDocumentViewController* dvc = documentViewController()) dvc->deselectElement(element);
}

// The index is passed on without a range check, so it must be a current position in the settings'
// list of guides. Removing a guide moves the later ones down by one.
void ZCKNSBaseComicViewController::selectionToolDidRemoveHorizontalGuideAtIndex(ZCKSelectionTool*, size_t index) {
  if (ViewSettings* s = settings()) s->removeHorizontalGuideAtIndex(index);
}

void ZCKNSBaseComicViewController::selectionToolDidRemoveVerticalGuideAtIndex(ZCKSelectionTool*, size_t index) {
  if (ViewSettings* s = settings()) s->removeVerticalGuideAtIndex(index);
}

// Each call must be matched by endUndoGroupingForOperator, or the undo group stays open and takes
// in later changes. Without an undo manager neither call does anything.
void ZCKNSBaseComicViewController::beginUndoGroupingForOperator(ZCKOperator*) {
  ZCKBaseDocumentViewController* dvc = documentViewController();
  if (UndoManager* undo = dvc ? dvc->undoManager() : nullptr) undo->beginUndoGrouping();
}

void ZCKNSBaseComicViewController::endUndoGroupingForOperator(ZCKOperator*) {
  ZCKBaseDocumentViewController* dvc = documentViewController();
  if (UndoManager* undo = dvc ? dvc->undoManager() : nullptr) undo->endUndoGrouping();
}

// The grid.

ZCKSmartGridSnapper* ZCKNSBaseComicViewController::smartGridSnapper() {
  ViewSettings* s = settings();
  if (!s) return nullptr;
  // Made on first use, and again when the view settings are a different object, since a snapper
  // keeps the settings it was created with.
  if (!m_smartGridSnapper || m_smartGridSnapper->settings() != s)
    setSmartGridSnapper(ZCKSmartGridSnapper::createWithViewSettings(s).get());
  return m_smartGridSnapper.get();
}

void ZCKNSBaseComicViewController::setSmartGridSnapper(ZCKSmartGridSnapper* snapper) {
  // The old snapper may outlive this controller if something else holds it, so its link back is
  // cut, but only if it still points here. Setting the same snapper again also works: the link is
  // cut and then restored below.
  if (m_smartGridSnapper && m_smartGridSnapper->delegate() == this) m_smartGridSnapper->setDelegate(nullptr);
  // The member takes its own reference here, which matters because smartGridSnapper passes the
  // pointer of a temporary that dies as soon as this call returns.
  m_smartGridSnapper = Ref<ZCKSmartGridSnapper>(snapper);
  if (snapper) snapper->setDelegate(this);
}

// The smart guides.

ZCKSmartGuideLiner* ZCKNSBaseComicViewController::smartGuideLiner() {
  ViewSettings* s = settings();
  if (!s) return nullptr;
  if (!m_smartGuideLiner || m_smartGuideLiner->viewSettings() != s) {
    // The local reference keeps the new liner alive until setSmartGuideLiner has stored it. The
    // old liner is still the member at this point, so its colours can be read.
    Ref<ZCKSmartGuideLiner> liner = ZCKSmartGuideLiner::createWithViewSettings(s);
    // A liner made afresh (after a revert) keeps the colours of the one it replaces.
    if (m_smartGuideLiner) {
      liner->setGuidelinesColor(m_smartGuideLiner->guidelinesColor());
      liner->setSpacingGuidesColor(m_smartGuideLiner->spacingGuidesColor());
    }
    setSmartGuideLiner(liner.get());
  }
  return m_smartGuideLiner.get();
}

void ZCKNSBaseComicViewController::setSmartGuideLiner(ZCKSmartGuideLiner* liner) {
  if (m_smartGuideLiner) {
    // The two roles are tested separately, because either may have been given to another object
    // since; only links that point to this controller are cleared.
    if (m_smartGuideLiner->dataSource() == this) m_smartGuideLiner->setDataSource(nullptr);
    if (m_smartGuideLiner->delegate() == this) m_smartGuideLiner->setDelegate(nullptr);
  }
  m_smartGuideLiner = Ref<ZCKSmartGuideLiner>(liner);
  if (liner) {
    liner->setDataSource(this);
    liner->setDelegate(this);
  }
}

// The rectangle arrives in page coordinates and is converted for the canvas. Nothing is redrawn
// without a canvas or for a page that has no index here.
void ZCKNSBaseComicViewController::smartGuideLinerDidDirtyRect(ZCKSmartGuideLiner*, const Rect& rect) {
  Page* page = editingPage();
  if (!m_canvas || !page || indexOfPage(page) < 0) return;
  m_canvas->setNeedsDisplayInRect(convertRectFromPage(rect, page));
}

// Guide candidates.

std::vector<Element*> ZCKNSBaseComicViewController::unselectedElementsForSmartGuideLiner(ZCKSmartGuideLiner*) const {
  // Built in three passes: the page's elements that are not dragged, then the siblings of dragged
  // parts, and finally the removal of what dragged panels clip. That removal has to come last to
  // see the complete list.
  std::vector<Element*> candidates;
  Page* page = editingPage();
  if (!page) return candidates;
  // The dragged elements: the selection on the page, a balloon's selected part as itself.
  ZCKBaseDocumentViewController* dvc = documentViewController();
  std::vector<Element*> dragged;
  if (dvc)
    for (Element* element : dvc->selectedElements()) {
      // A part inside a balloon may not report the page itself, so the page of its main element is
      // accepted too.
      Element* main = element->mainElement();
      if (element->page() == page || (main && main->page() == page)) dragged.push_back(element);
    }
  for (const Ref<Element>& element : page->elements())
    if (!contains(dragged, element.get())) candidates.push_back(element.get());
  // A dragged part of a balloon aligns against the balloon's other parts, not the balloon.
  for (Element* part : dragged) {
    // Main elements were already left out by the pass above; only parts of an assembly need more
    // work.
    if (part->isMainElement()) continue;
    Element* main = part->mainElement();
    if (!main || main == part) continue;
    // Say a page holds a caption and a balloon with two bubbles and a tail, and the first bubble
    // is dragged. The balloon leaves the list, and the second bubble and the tail join the
    // caption. If both bubbles are dragged, the tail is still added just once, thanks to the test
    // against the candidates.
    removeFrom(candidates, main);
    if (auto* assembly = dynamic_cast<Assembly*>(main))
      for (const Ref<Element>& sibling : assembly->elements())
        if (!contains(dragged, sibling.get()) && !contains(candidates, sibling.get())) candidates.push_back(sibling.get());
  }
  // Nothing a dragged panel clips guides it.
  for (Panel* panel : page->panels())
    if (contains(dragged, panel))
      for (Element* clipped : page->elementsReferencingPanel(panel)) removeFrom(candidates, clipped);
  return candidates;
}

// Making shapes editable.

void ZCKNSBaseComicViewController::makeEditable(Object*) {
  ZCKBaseDocumentViewController* dvc = documentViewController();
  if (!dvc) return;
  // Collects what stays selected. Elements of other kinds are not added, so they drop out of the
  // selection when it is replaced below.
  std::vector<Element*> editable;
  for (Element* element : dvc->unlockedSelectedElements()) {
    // A contour is converted in place, so the same object goes into the new selection.
    if (auto* contour = dynamic_cast<Contour*>(element)) {
      contour->makeContourEditable();
      editable.push_back(contour);
    } else if (dynamic_cast<Lettering*>(element)) {
      // Lettering is kept as it is, with no conversion.
      editable.push_back(element);
    } else if (auto* balloon = dynamic_cast<Balloon*>(element)) {
      // For a balloon the part last selected in it is converted, and that part takes the balloon's
      // place in the selection. If it is not a contour, the balloon adds nothing.
      if (auto* part = dynamic_cast<Contour*>(balloon->lastSelectedSubelement())) {
        part->makeContourEditable();
        editable.push_back(part);
      }
    }
  }
  dvc->selectElements(editable, false);
  // The node handles of what was made editable show at once.
  if (auto* tool = dynamic_cast<ZCKSelectionTool*>(activeTool())) tool->revealReshapeAffordances();
}

// Judges only the two actions named here; any other name, such as "insertCaption:", is answered
// with true.
bool ZCKNSBaseComicViewController::validateAction(const QString& action) const {
  const bool makeEditableAction = action == QLatin1String("makeEditable:");
  const bool instantAlphaAction = action == QLatin1String("instantAlpha:");
  if (!makeEditableAction && !instantAlphaAction) return true;
  ZCKBaseDocumentViewController* dvc = documentViewController();
  // Both actions need a document view controller and are off while the script is being edited.
  if (!dvc || dvc->isScriptEditing()) return false;
  if (makeEditableAction)
    return dvc->unlockedSelectedElementsInclude<Contour>() || dvc->unlockedSelectedElementsInclude<Lettering>();
  // Reached only for instantAlpha:, which needs at least one unlocked image in the selection.
  return dvc->unlockedSelectedElementsInclude<Image>();
}

}  // namespace vg
