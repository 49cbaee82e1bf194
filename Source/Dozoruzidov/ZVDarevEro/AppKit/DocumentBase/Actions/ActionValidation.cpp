// Which of the controller's commands are available now; every rule is read afresh.
#include <QSet>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Contour.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/GroupElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"

namespace vg {

namespace {
// The comparison is exact, trailing colon and letter case included: "cut:" matches, "cut" or
// "Cut:" does not. A mistyped name in a list therefore raises no error; the action simply falls
// through to the rules further down.
bool among(const QString& action, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (action == QLatin1String(name)) return true;
  return false;
}
}  // namespace

// Locked elements don't count: three selected with two of them locked leave one, so the answer is
// false.
bool ZCKBaseDocumentViewController::canGroup() const { return !isScriptEditing() && unlockedSelectedElements().size() >= 2; }
bool ZCKBaseDocumentViewController::canUngroup() const {
  return !isScriptEditing() && unlockedSelectedElementsInclude<GroupElement>();
}
// One unpinned element is enough, so a mixed selection offers both pin and unpin, while an empty
// one offers neither because the loop finds nothing.
bool ZCKBaseDocumentViewController::canPin() const {
  if (isScriptEditing()) return false;
  for (Element* e : unlockedSelectedElements())
    if (!e->pinned()) return true;
  return false;
}
bool ZCKBaseDocumentViewController::canUnpin() const {
  if (isScriptEditing()) return false;
  for (Element* e : unlockedSelectedElements())
    if (e->pinned()) return true;
  return false;
}
bool ZCKBaseDocumentViewController::canReorder() const { return !isScriptEditing() && !unlockedSelectedElements().empty(); }
bool ZCKBaseDocumentViewController::canFlip() const { return !isScriptEditing() && unlockedSelectedElementsInclude<Image>(); }

bool ZCKBaseDocumentViewController::validateAction(const QString& action) const {
  const bool script = isScriptEditing();
  const size_t unlocked = unlockedSelectedElements().size();
  // While a script is being edited, base is false even when elements are still selected.
  const bool base = unlocked > 0 && !script;
  if (action == QLatin1String("selectAllInComic:") || action == QLatin1String("editMasterPage:")) return !script;
  // Script editing enables these three by itself, with no element selected.
  if (among(action, {"cut:", "copy:", "delete:"})) return unlocked > 0 || script;
  // For the three commands other than deletePage: the last clause is true at once. With
  // deletePage: and one page, the count test fails and the command is refused; with two pages it
  // passes.
  if (among(action, {"addNewPage:", "duplicatePage:", "addNewPageWithCurrentPanels:", "deletePage:"}))
    // The last page is never deleted.
    return !m_editingMasterPage && !script && (action != QLatin1String("deletePage:") || numberOfPages() > 1);
  if (among(action, {"copyStyle:", "pasteStyle:", "deleteStyle:", "addStyle:", "revertStyle:", "updateStyle:",
                     "uniteElementPaths:", "subtractElementPaths:", "intersectElementPaths:", "excludeElementPaths:",
                     "envelopElementPaths:", "bringToFront:", "bringForward:", "sendToBack:", "sendBackward:",
                     "moveToZIndex:", "lock:", "clip:", "unclip:", "makeAlignLeft:", "makeAlignRight:", "makeAlignTop:",
                     "makeAlignBottom:", "makeCenteredColumn:", "makeCenteredRow:", "moveElementToMasterPage:"}))
    return base;
  if (action == QLatin1String("flipTailConnection:"))
    return unlockedSelectedElementsInclude<Balloon>() || unlockedSelectedElementsInclude<Bubble>();
  if (among(action, {"makeImageActualSize:", "refreshImage:", "killInstantAlpha:"}))
    return !script && unlockedSelectedElementsInclude<Image>();
  if (among(action, {"convertShapeToPanel:", "sharpenPath:", "smoothPath:"}))
    return !script && unlockedSelectedElementsInclude<Contour>();
  if (action == QLatin1String("unlock:")) return !script && !lockedSelectedElements().empty();
  if (among(action, {"distributeVerticalCenters:", "distributeHorizontalCenters:"})) return !script && unlocked >= 3;
  // Grouping and pinning share their rules with the public can... methods, so both answers stay in
  // step.
  if (action == QLatin1String("group:")) return canGroup();
  if (action == QLatin1String("ungroup:")) return canUngroup();
  if (action == QLatin1String("pin:")) return canPin();
  if (action == QLatin1String("unpin:")) return canUnpin();
  // A name listed nowhere above counts as available, which covers undo:, paste: and selectAll: but
  // also names that don't exist. A true result is therefore no proof that a command exists;
  // performAction looks the name up in its table before asking here.
  return true;
}

}  // namespace vg
