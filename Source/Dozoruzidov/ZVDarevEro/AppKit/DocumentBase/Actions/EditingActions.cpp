// The Edit commands for the comic: copy, cut, paste, duplicate, delete, undo and redo,
// and the dispatch of every command by its action name.
#include <QPointer>
#include <functional>
#include <map>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKPasteboard.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKSmartCopyPaster.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/CaptionThread.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"

namespace vg {

namespace {
constexpr double JitterScale = 0.2;
constexpr double JitterFactor = 0.1;

// The union starts from the first frame, not from an empty rectangle, which would pull the origin
// into the result. Frames at (10, 10) sized 20 by 20 and at (50, 5) sized 10 by 10 span x 10 to 60
// and y 5 to 30, giving a rectangle at (10, 5) sized 50 by 25. An empty list gives a default
// rectangle.
Rect unionOfFrames(const std::vector<Ref<Element>>& elements) {
  if (elements.empty()) return {};
  Rect united = elements.front()->frame();
  for (const Ref<Element>& e : elements) {
    Rect f = e->frame();
    double minX = std::min(united.minX(), f.minX()), minY = std::min(united.minY(), f.minY());
    double maxX = std::max(united.maxX(), f.maxX()), maxY = std::max(united.maxY(), f.maxY());
    united = Rect{{minX, minY}, {maxX - minX, maxY - minY}};
  }
  return united;
}
}  // namespace

// Elements and the pictures they use travel as two separate types, because a paste may go into a
// comic that lacks those pictures. pasteFromPasteboard reads them back in two steps.
void ZCKBaseDocumentViewController::copySelectedElementsToPasteboard(ZCKPasteboard& pasteboard) const {
  Comic* c = comic();
  if (!c || m_selection.empty()) return;
  std::vector<Element*> elements = ZCKSmartCopyPaster::adjustArrayForCopy(selectedElements());
  QByteArray archive = ZCKSmartCopyPaster::archiveElements(elements);
  // The archive is tested before any type is declared, so a selection that can't be archived
  // leaves the pasteboard as it was.
  if (archive.isEmpty()) {
    ZVLogError("the selection could not be archived for the pasteboard");
    return beep();
  }
  QByteArray pictures = ZCKSmartCopyPaster::pictureDirectoryForElements(*c, elements);
  pasteboard.declareTypes({ZCKElementPboardType, ZCKImagePboardType});
  pasteboard.setDataForType(archive, ZCKElementPboardType);
  pasteboard.setDataForType(pictures, ZCKImagePboardType);
}

// The richest content is tried first: archived elements, then pictures, then plain text. Once the
// element type is present the other two are not tried, even if the elements turn out unreadable or
// too large.
void ZCKBaseDocumentViewController::pasteFromPasteboard(ZCKPasteboard& pasteboard) {
  Comic* c = comic();
  Page* page = selectedPage();
  if (!c || !page) return beep();
  if (pasteboard.hasType(ZCKElementPboardType)) {
    std::vector<Ref<Element>> pasted = _retrieveElementsFromPasteboard(pasteboard);
    if (pasted.empty()) {
      deselectAll();
      return beep();
    }
    // The size is tested before pictures are imported or elements added, so a refused paste leaves
    // the comic unchanged.
    if (Ref<Error> tooMuch = ZCKSmartCopyPaster::errorForOversizedPaste(pasted)) {
      beep();
      return presentError(tooMuch.get());
    }
    Ref<Error> error;
    // A failed picture import is reported but doesn't stop the paste; the elements are still
    // added.
    if (!ZCKSmartCopyPaster::importImagesFromDirectory(*c, pasteboard.dataForType(ZCKImagePboardType), &error) && error)
      presentError(error.get());
    // The offset has to be settled before the elements join the page. Afterwards the search for
    // what lies under their centres would find the pasted elements themselves, and every paste
    // would be shifted.
    _applyJitter(pasted);
    std::vector<Element*> added;
    for (const Ref<Element>& e : pasted) {
      c->addElementToAssembly(e.get(), page);
      // Reconnecting looks to the comic for the images, so it follows both the picture import and
      // the element's arrival in the assembly.
      e->reconnectImagesFromComic(c);
      added.push_back(e.get());
    }
    // Tokens, styles and text layout are brought up to date once, after the whole batch is in
    // place. The plain pointers in added stay valid because pasted holds references until the
    // method ends.
    page->updateAllTokensForPage(page);
    c->updateStylesForElements(added);
    page->doLayoutText();
    selectElements(added, false);
    return;
  }
  // Plain text becomes a caption when no picture could be inserted; with neither, the beep below
  // reports that nothing was usable.
  if (insertNewImagesFromPasteboard(pasteboard)) return;
  if (pasteboard.hasType(ZCKStringPboardType)) return insertCaptionFromPastedText(pasteboard.stringForType(ZCKStringPboardType));
  beep();
}

std::vector<Ref<Element>> ZCKBaseDocumentViewController::_retrieveElementsFromPasteboard(ZCKPasteboard& pasteboard) const {
  std::vector<Ref<Element>> pasted = ZCKSmartCopyPaster::unarchiveElements(pasteboard.dataForType(ZCKElementPboardType));
  // A pasted caption stands alone with its own text.
  for (const Ref<Element>& e : pasted)
    if (auto* caption = dynamic_cast<Caption*>(e.get()); caption && caption->thread()) {
      // The caption leaves its thread before the layout runs, so its text is laid out without the
      // other captions of that thread.
      caption->setThread(nullptr);
      caption->relayoutText();
    }
  return pasted;
}

// A paste over what it was copied from lands a little aside.
void ZCKBaseDocumentViewController::_applyJitter(const std::vector<Ref<Element>>& elements) {
  Page* page = selectedPage();
  // What matters is whether anything lies under the centre of a pasted element. One hit for one
  // element is enough to shift the whole batch; with no page the count stays 0 and nothing moves.
  size_t covered = 0;
  if (page)
    for (const Ref<Element>& e : elements) covered += page->subelementsAtPoint(e->center()).size();
  Point offset{0, 0};
  if (covered != 0) {
    // One offset serves every element, so a pasted arrangement keeps its shape: two centres 40
    // apart are still 40 apart. The rectangle begins at zero and takes just the size of the union,
    // because the random point is used as a distance and not as a place on the page.
    Rect united = unionOfFrames(elements);
    offset = ZVRandomPointInRectWithScaleAndFactor(JitterScale, JitterFactor, Rect{{0, 0}, united.size});
  }
  for (const Ref<Element>& e : elements) {
    Point center = e->center();
    e->moveToPoint({center.x + offset.x, center.y + offset.y});
    // Copies of locked elements arrive unlocked, also when the offset is zero, so that they can be
    // moved or deleted right after the paste.
    e->setLocked(false);
  }
}

void ZCKBaseDocumentViewController::insertCaptionFromPastedText(const QString& text) {
  Comic* c = comic();
  Page* page = selectedPage();
  if (!c || !page || !c->stylesheet()) return beep();
  // QString counts UTF-16 units, so a character outside the basic plane, such as most emoji,
  // counts as two. The test comes before a caption is made.
  if (Ref<Error> tooLong = ZCKSmartCopyPaster::errorForOversizedText(size_t(text.size()))) {
    beep();
    return presentError(tooLong.get());
  }
  StyleDef* style = c->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Caption"));
  Ref<Caption> caption = Caption::captionWithStyleAndText(style, text);
  if (!caption) return beep();
  caption->setVirgin(false);
  caption->setShouldClip(true);
  Rect frame = page->frame();
  // The caption goes to the middle of the page: a frame running from 0 to 600 and 0 to 800 puts
  // its centre at (300, 400).
  caption->moveToPoint({(frame.minX() + frame.maxX()) / 2, (frame.minY() + frame.maxY()) / 2});
  c->addElementToAssembly(caption.get(), page);
  selectElement(caption.get(), false);
  playSound(QStringLiteral("r new text"));
}

void ZCKBaseDocumentViewController::deleteElements(const std::vector<Element*>& elements) {
  if (Comic* c = comic(); c && !elements.empty()) c->removeElementsFromOwners(elements);
}

// Copying has to come first, since deletion clears the selection that is copied from. The copy
// starts from the whole selection but the deletion takes just the unlocked elements, so locked
// ones stay on the page.
void ZCKBaseDocumentViewController::cut(ZCKPasteboard& pasteboard) {
  copySelectedElementsToPasteboard(pasteboard);
  deleteSelectedElements();
}

// The copy goes through a pasteboard of its own, so whatever the user last copied is still there
// to paste. Because the second half is an ordinary paste, duplicates also get the offset, come in
// unlocked and end up selected.
void ZCKBaseDocumentViewController::duplicateSelectedElements() {
  ZCKPasteboard* board = ZCKPasteboard::pasteboardWithName(ZCKDuplicatePasteboardName);
  copySelectedElementsToPasteboard(*board);
  pasteFromPasteboard(*board);
}

void ZCKBaseDocumentViewController::deleteSelectedElements() {
  Comic* c = comic();
  if (!c) return;
  // The list is read before deselectAll, after which there would be nothing left to read.
  std::vector<Element*> unlocked = unlockedSelectedElements();
  // The references keep the elements alive while both the selection and their owners let go of
  // them, so the plain pointers handed to the comic stay valid.
  std::vector<Ref<Element>> keep(unlocked.begin(), unlocked.end());
  deselectAll();
  if (!unlocked.empty()) c->removeElementsFromOwners(unlocked);
}

void ZCKBaseDocumentViewController::undo() {
  // The selection is dropped first because the undone step may take away elements it points to.
  // This happens even when there is nothing to undo.
  deselectAll();
  if (UndoManager* manager = undoManager(); manager && manager->canUndo()) manager->undo();
}

void ZCKBaseDocumentViewController::redo() {
  deselectAll();
  if (UndoManager* manager = undoManager(); manager && manager->canRedo()) manager->redo();
}

namespace {
using Command = std::function<void(ZCKBaseDocumentViewController&)>;
// The table is built on the first call and then shared. Its entries capture nothing and receive
// the controller as an argument, so one table serves every controller.
const std::map<QString, Command>& commands() {
  using C = ZCKBaseDocumentViewController;
  // A key must match the text used in validateAction exactly, or its rule there is skipped and the
  // command counts as available. An entry gets no argument besides the controller; moveToZIndex
  // needs an index and has no entry, so performAction returns false for "moveToZIndex:".
  static const std::map<QString, Command> table = {
      {QStringLiteral("selectAll:"), [](C& c) { c.selectAll(); }},
      {QStringLiteral("selectAllInComic:"), [](C& c) { c.selectAllInComic(); }},
      {QStringLiteral("deselectAll:"), [](C& c) { c.deselectAll(); }},
      {QStringLiteral("copy:"), [](C& c) { c.copySelectedElements(); }},
      {QStringLiteral("cut:"), [](C& c) { c.cut(*c.generalPasteboard()); }},
      {QStringLiteral("paste:"), [](C& c) { c.pasteFromPasteboard(*c.generalPasteboard()); }},
      {QStringLiteral("duplicate:"), [](C& c) { c.duplicateSelectedElements(); }},
      {QStringLiteral("delete:"), [](C& c) { c.deleteSelectedElements(); }},
      {QStringLiteral("undo:"), [](C& c) { c.undo(); }},
      {QStringLiteral("redo:"), [](C& c) { c.redo(); }},
      {QStringLiteral("bringToFront:"), [](C& c) { c.bringToFront(); }},
      {QStringLiteral("bringForward:"), [](C& c) { c.bringForward(); }},
      {QStringLiteral("sendToBack:"), [](C& c) { c.sendToBack(); }},
      {QStringLiteral("sendBackward:"), [](C& c) { c.sendBackward(); }},
      {QStringLiteral("pin:"), [](C& c) { c.pin(true); }},
      {QStringLiteral("unpin:"), [](C& c) { c.pin(false); }},
      {QStringLiteral("lock:"), [](C& c) { c.lock(); }},
      {QStringLiteral("unlock:"), [](C& c) { c.unlock(); }},
      {QStringLiteral("clip:"), [](C& c) { c.clip(true); }},
      {QStringLiteral("unclip:"), [](C& c) { c.clip(false); }},
      {QStringLiteral("makeAlignTop:"), [](C& c) { c.align(ZCKAlignment::Top); }},
      {QStringLiteral("makeCenteredRow:"), [](C& c) { c.align(ZCKAlignment::CenteredRow); }},
      {QStringLiteral("makeAlignBottom:"), [](C& c) { c.align(ZCKAlignment::Bottom); }},
      {QStringLiteral("makeAlignLeft:"), [](C& c) { c.align(ZCKAlignment::Left); }},
      {QStringLiteral("makeCenteredColumn:"), [](C& c) { c.align(ZCKAlignment::CenteredColumn); }},
      {QStringLiteral("makeAlignRight:"), [](C& c) { c.align(ZCKAlignment::Right); }},
      {QStringLiteral("distributeVerticalCenters:"), [](C& c) { c.distribute(ZCKDistribution::VerticalCenters); }},
      {QStringLiteral("distributeHorizontalCenters:"), [](C& c) { c.distribute(ZCKDistribution::HorizontalCenters); }},
      {QStringLiteral("group:"), [](C& c) { c.group(); }},
      {QStringLiteral("addNewPage:"), [](C& c) { c.addNewPage(); }},
      {QStringLiteral("duplicatePage:"), [](C& c) { c.duplicatePage(); }},
      {QStringLiteral("deletePage:"), [](C& c) { c.deletePage(); }},
      {QStringLiteral("editMasterPage:"), [](C& c) { c.editMasterPage(); }},
      {QStringLiteral("addNewPageWithCurrentPanels:"), [](C& c) { c.addNewPageWithCurrentPanels(); }},
      {QStringLiteral("horizontalFlipChanged:"), [](C& c) { c.flip(true); }},
      {QStringLiteral("verticalFlipChanged:"), [](C& c) { c.flip(false); }},
      {QStringLiteral("moveElementToMasterPage:"), [](C& c) { c.moveElementToMasterPage(); }},
      {QStringLiteral("editComic:"), [](C& c) { c.setEditingMasterPage(false); }},
      {QStringLiteral("twoPagesDisplay:"), [](C& c) { c.setTwoPagesDisplay(true); }},
      {QStringLiteral("singlePageDisplay:"), [](C& c) { c.setTwoPagesDisplay(false); }},
      {QStringLiteral("ungroup:"), [](C& c) { c.ungroup(); }},
      {QStringLiteral("addStyle:"), [](C& c) { c.addStyle(); }},
      {QStringLiteral("updateStyle:"), [](C& c) { c.updateStyle(); }},
      {QStringLiteral("revertStyle:"), [](C& c) { c.revertStyle(); }},
      {QStringLiteral("deleteStyle:"), [](C& c) { c.deleteStyle(); }},
      {QStringLiteral("copyStyle:"), [](C& c) { c.copyStyle(); }},
      {QStringLiteral("pasteStyle:"), [](C& c) { c.pasteStyle(); }},
      {QStringLiteral("uniteElementPaths:"), [](C& c) { c.applyBezierPathOperation(ZCKPathOperation::Unite); }},
      {QStringLiteral("subtractElementPaths:"), [](C& c) { c.applyBezierPathOperation(ZCKPathOperation::Subtract); }},
      {QStringLiteral("intersectElementPaths:"), [](C& c) { c.applyBezierPathOperation(ZCKPathOperation::Intersect); }},
      {QStringLiteral("excludeElementPaths:"), [](C& c) { c.applyBezierPathOperation(ZCKPathOperation::Exclude); }},
      {QStringLiteral("envelopElementPaths:"), [](C& c) { c.envelopElementPaths(); }},
      {QStringLiteral("smoothPath:"), [](C& c) { c.smoothOrSharpenPaths(true); }},
      {QStringLiteral("sharpenPath:"), [](C& c) { c.smoothOrSharpenPaths(false); }},
      {QStringLiteral("convertShapeToPanel:"), [](C& c) { c.convertShapesToPanels(); }},
      {QStringLiteral("makeImageActualSize:"), [](C& c) { c.makeImagesActualSize(); }},
      {QStringLiteral("refreshImage:"), [](C& c) { c.refreshImages(); }},
      {QStringLiteral("killInstantAlpha:"), [](C& c) { c.killInstantAlpha(); }},
      {QStringLiteral("flipTailConnection:"), [](C& c) { c.flipTailConnections(); }},
  };
  return table;
}
}  // namespace

// This tells whether the name is known, not whether the command may run at the moment;
// validateAction answers that.
bool ZCKBaseDocumentViewController::respondsToAction(const QString& action) { return commands().count(action) != 0; }

// A command that validation refuses does nothing, as a disabled menu item would.
bool ZCKBaseDocumentViewController::performAction(const QString& action) {
  auto it = commands().find(action);
  // The lookup comes before validation, which says yes to names it doesn't know.
  if (it == commands().end()) return false;
  // The result means that the name was recognised, not that something happened: "group:" with one
  // element selected does nothing and still returns true.
  if (validateAction(action)) it->second(*this);
  return true;
}

}  // namespace vg
