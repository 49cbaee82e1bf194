// The Format commands: named styles from the selection, copying and pasting a style,
// smoothing and sharpening user paths, shapes into panels, the picture commands and
// the tail-connection flip of balloons. The model records the undo steps.
#include <QUuid>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKSmartCopyPaster.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKStylePasteboardData.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVFoundation/ZVStringAdditions.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ElementLists.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Assembly.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/KeyedArchiver.h"

namespace vg {

namespace {
// The matches are collected into a list of their own, in selection order and with derived types
// included. Callers can therefore change the selection or the page without disturbing the loop
// they are in.
template <class T>
std::vector<T*> unlockedSelected(const ZCKBaseDocumentViewController& c) {
  std::vector<T*> list;
  for (Element* e : c.unlockedSelectedElements())
    if (auto* t = dynamic_cast<T*>(e)) list.push_back(t);
  return list;
}
// The contour that takes a combination: the element itself, or the contour last
// selected in an assembly (a balloon's primary bubble when none was).
Contour* targetContour(Element* backmost) {
  if (auto* contour = dynamic_cast<Contour*>(backmost)) return contour;
  // Balloons are tested before assemblies in general, because they alone have a primary bubble to
  // fall back on. If the chosen part is not a contour, the cast gives null and the caller beeps.
  if (auto* balloon = dynamic_cast<Balloon*>(backmost)) return dynamic_cast<Contour*>(balloon->lastSelectedSubelementOrPrimaryBubble());
  if (auto* assembly = dynamic_cast<Assembly*>(backmost)) return dynamic_cast<Contour*>(assembly->lastSelectedSubelement());
  return nullptr;
}

// The target's outline, made editable, to combine into.
Ref<ZVBezierPath> editablePath(Contour* target) {
  target->makeContourEditable();
  // The path is read after the contour was made editable, and copied so that the target keeps its
  // outline until replacePath is called.
  return target->path() ? target->path()->copyPath() : nullptr;
}

// From page space into the target's unrotated frame.
Ref<ZVAffineTransform> transformIntoFrame(const Element* target) {
  // The minus sign undoes the target's rotation: a target turned by 30 degrees gives a turn of -30
  // around its centre. rotatedPath uses the plain angle, going the other way, and the two are
  // applied one after the other.
  return target->angle() == 0 ? ZVAffineTransform::transform()
                              : ZVAffineTransform::transformToRotateByDegreesAroundPoint(-target->angle(), target->center());
}

// A path in page space, turned by the element's angle around its centre.
Ref<ZVBezierPath> rotatedPath(const ZVBezierPath* path, const Element* element) {
  if (!path) return nullptr;
  // An unrotated path is copied too, so the result is a separate object in both cases.
  if (element->angle() == 0) return path->copyPath();
  return ZVAffineTransform::transformToRotateByDegreesAroundPoint(element->angle(), element->center())->transformBezierPath(path);
}
}  // namespace

ZCKPasteboard* ZCKBaseDocumentViewController::stylePasteboard() {
  return ZCKPasteboard::pasteboardWithName(ZCKStylePasteboardName);
}

const QString& ZCKBaseDocumentViewController::styleSourceIdentifier() const {
  // The identifier is made on first use and then kept. It goes out with each copied style, and on
  // paste an equal identifier means that the style came from this controller.
  if (m_styleSourceIdentifier.isEmpty()) m_styleSourceIdentifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
  return m_styleSourceIdentifier;
}

// With nothing selected the page stands in, so the style methods can work on the page's own style.
// That holds for direct calls; commands sent through performAction need at least one unlocked
// selected element.
std::vector<Element*> ZCKBaseDocumentViewController::selectedStyleElements() const {
  std::vector<Element*> list = selectedElements();
  if (list.empty())
    if (Page* page = selectedPage()) list.push_back(page);
  return list;
}

void ZCKBaseDocumentViewController::addStyle() {
  std::vector<Element*> list = selectedStyleElements();
  // The first element alone supplies the overrides for the new style, however many are selected.
  if (!list.empty() && comic()) comic()->stylesheet()->makeNewStyleFromElementOverrides(list.front());
}

void ZCKBaseDocumentViewController::updateStyle() {
  for (Element* e : selectedStyleElements()) e->updateStyleFromOverrides();
}

void ZCKBaseDocumentViewController::revertStyle() {
  for (Element* e : selectedStyleElements()) e->revertToStyle();
}

void ZCKBaseDocumentViewController::deleteStyleOfSelectedElement() {
  std::vector<Element*> list = selectedStyleElements();
  if (list.empty() || !comic() || !list.front()->styleDef()) return;
  comic()->deleteStyleOfType(list.front()->styleDef(), list.front()->styleType());
}

// The first selected element supplies the style; the page does not stand in here as it does in
// selectedStyleElements. The data is built before the types are declared, so a failure leaves the
// previously copied style in place.
void ZCKBaseDocumentViewController::copyStyle() {
  std::vector<Element*> list = selectedElements();
  if (list.empty() || !list.front()->styleDef()) return;
  Element* element = list.front();
  const QByteArray data = zckStylePasteboardData(styleSourceIdentifier(), element->styleType(), element->styleDef());
  if (data.isEmpty()) return;
  ZCKPasteboard* pasteboard = stylePasteboard();
  pasteboard->declareTypes({ZCKStyleDataPboardType});
  pasteboard->setDataForType(data, ZCKStyleDataPboardType);
}

void ZCKBaseDocumentViewController::pasteStyle() {
  Comic* target = comic();
  if (!target) return;
  const std::optional<ZCKPastedStyle> pasted = zckPastedStyleFromData(stylePasteboard()->dataForType(ZCKStyleDataPboardType));
  if (!pasted || !pasted->style || pasted->type.isEmpty()) return;
  const QString& type = pasted->type;
  const Ref<StyleDef>& style = pasted->style;
  Stylesheet* sheet = target->stylesheet();
  // For a style copied from this controller, the name is looked up again and the stylesheet's
  // present version is applied, not the copied one. If that style has been deleted since, nothing
  // happens.
  if (pasted->source == styleSourceIdentifier()) {
    if (StyleDef* own = sheet->styleWithNameType(style->name(), type)) setSelectedElementsOfType(type, own);
    return;
  }
  // A style from elsewhere whose name is free for this type is added first and then applied, so
  // the elements refer to a style that the sheet holds.
  if (!sheet->styleWithNameType(style->name(), type)) {
    sheet->addStyleType(style.get(), type);
    setSelectedElementsOfType(type, style.get());
    return;
  }
  // Here the name is taken by a style from another source. The default style's name is replaced by
  // "New Style" as the starting point, and the loop then steps on until the name is unused for
  // this type.
  QString name = style->name() == StyleNameDefault ? Bundle::localizedString(QStringLiteral("New Style")) : style->name();
  while (sheet->styleWithNameType(name, type)) name = nextString(name);
  handleDuplicateStyleWithName(name);
}

// The style goes to the main element, whichever part was passed in. A missing or locked element,
// unreadable data or a different style type returns false before the stylesheet is touched.
bool ZCKBaseDocumentViewController::applyStyleDataToElement(const QByteArray& data, Element* element) {
  Comic* target = comic();
  Element* main = element ? element->mainElement() : nullptr;
  if (!target || !target->stylesheet() || !main || main->locked() || data.isEmpty()) return false;
  const std::optional<ZCKPastedStyle> pasted = zckPastedStyleFromData(data);
  if (!pasted) return false;
  const QString& type = pasted->type;
  if (type.isEmpty() || main->styleType() != type) return false;
  const Ref<StyleDef>& style = pasted->style;
  if (!style || style->name().isEmpty()) return false;
  Stylesheet* sheet = target->stylesheet();
  StyleDef* own = sheet->styleWithNameType(style->name(), type);
  // Data from this controller has to find its style still in the sheet; otherwise the caller is
  // told false, where pasteStyle would silently do nothing.
  if (pasted->source == styleSourceIdentifier()) {
    if (!own) return false;
    main->applyNewStyle(own);
    return true;
  }
  // Unlike pasteStyle, a taken name is settled here without handleDuplicateStyleWithName: the
  // pasted style is renamed, and that must happen before it is added, while the name still
  // clashes.
  if (own) {
    QString name = style->name();
    while (sheet->styleWithNameType(name, type)) name = nextString(name);
    style->setName(name);
  }
  sheet->addStyleType(style.get(), type);
  main->applyNewStyle(style.get());
  return true;
}

void ZCKBaseDocumentViewController::setSelectedElementsOfType(const QString& type, StyleDef* style) {
  // The type is compared on the main element, so a selected part is judged by the element it
  // belongs to. Elements of another type in a mixed selection are left as they are.
  for (Element* e : unlockedSelectedElements())
    if (e->mainElement() && e->mainElement()->styleType() == type) e->applyNewStyle(style);
}

std::vector<Element*> ZCKBaseDocumentViewController::unlockedSelectedElementsBackToFront() const {
  return sortedBackToFront(unlockedSelectedElementsOnPage(selectedPage()));
}

// The backmost element is the target and the others are folded into it from back to front. With A
// at the back and B and C above it, Subtract gives (A minus B) minus C. The target keeps its place
// and the elements that were used up are deleted.
void ZCKBaseDocumentViewController::applyBezierPathOperation(ZCKPathOperation operation) {
  std::vector<Element*> list = unlockedSelectedElementsBackToFront();
  Contour* target = list.empty() ? nullptr : targetContour(list.front());
  if (!target || !comic()) return beep();
  Ref<ZVBezierPath> result = editablePath(target);
  if (!result) return beep();
  Ref<ZVAffineTransform> into = transformIntoFrame(target);
  std::vector<Element*> merged;
  for (size_t i = 1; i < list.size(); ++i) {
    Element* element = list[i];
    // This is declared outside the branch because contour may point into it; inside, the outline
    // could be gone before its path is read.
    Ref<Element> outline;
    Contour* contour = dynamic_cast<Contour*>(element);
    if (!contour)
      if (auto* assembly = dynamic_cast<Assembly*>(element)) {
        outline = assembly->outlineContour();
        contour = dynamic_cast<Contour*>(outline.get());
      }
    if (!contour) continue;  // pictures and stamps stay as they are
    contour->makeContourEditable();
    // The element's outline is first turned into page space by its own angle and then into the
    // target's unrotated frame, the one in which result is kept. Combining without both steps
    // would misplace the shape whenever either element is rotated.
    Ref<ZVBezierPath> path = rotatedPath(contour->path(), contour);
    if (!path) continue;
    path = into->transformBezierPath(path.get());
    switch (operation) {
      case ZCKPathOperation::Unite: result = result->unionWith(path.get()); break;
      case ZCKPathOperation::Subtract: result = result->subtractWith(path.get()); break;
      case ZCKPathOperation::Intersect: result = result->intersectWith(path.get()); break;
      case ZCKPathOperation::Exclude: result = result->differenceWith(path.get()); break;
    }
    // One failed combination ends the whole command before replacePath and deleteElements, so no
    // element is lost to a half-finished result.
    if (!result) return beep();
    // Just the elements that contributed are listed for deletion; the ones skipped above survive.
    merged.push_back(element);
  }
  target->replacePath(result.get());
  // The target becomes the selection before the merged elements go, so the selection holds none of
  // the deleted ones.
  selectElement(target, false);
  deleteElements(merged);
}

// The target grows to take in the others, each widened by the margin. An envelope is asked of
// every element, not just of contours and assemblies as in applyBezierPathOperation, and nothing
// is deleted afterwards.
void ZCKBaseDocumentViewController::envelopElementPaths() {
  constexpr double Margin = 3.0;
  std::vector<Element*> list = unlockedSelectedElementsBackToFront();
  Contour* target = list.empty() ? nullptr : targetContour(list.front());
  if (!target) return beep();
  Ref<ZVBezierPath> result = editablePath(target);
  if (!result) return beep();
  Ref<ZVAffineTransform> into = transformIntoFrame(target);
  for (size_t i = 1; i < list.size(); ++i) {
    Ref<ZVBezierPath> envelope = list[i]->envelopePathWithMargin(Margin);
    Ref<ZVBezierPath> path = rotatedPath(envelope.get(), list[i]);
    if (!path) continue;
    // A failed union leaves the previous result standing, so that element is passed over and the
    // rest still count.
    if (Ref<ZVBezierPath> united = result->unionWith(into->transformBezierPath(path.get()).get())) result = united;
  }
  target->replacePath(result.get());
}

void ZCKBaseDocumentViewController::smoothOrSharpenPaths(bool smooth) {
  std::vector<Element*> changed;
  for (Contour* contour : unlockedSelected<Contour>(*this)) {
    // Contours without a path drawn by the user are skipped, and they also drop out of the
    // selection made at the end.
    if (!contour->hasUserContour()) continue;
    smooth ? contour->smoothPath() : contour->sharpenPath();
    changed.push_back(contour);
  }
  selectElements(changed, false);
}

void ZCKBaseDocumentViewController::convertShapesToPanels() {
  Comic* target = comic();
  if (!target) return;
  std::vector<Element*> panels, shapes;
  for (Shape* shape : unlockedSelected<Shape>(*this)) {
    Page* page = shape->page();
    // An open user path encloses no area to serve as a panel, so that shape is left alone. A shape
    // without a user path is not tested for closure.
    if (!page || (shape->hasUserContour() && shape->path() && !shape->path()->isClosed())) continue;
    Ref<Panel> panel = shape->convertToPanel();
    if (!panel) continue;
    // The local reference ends with this turn of the loop, so the page must have taken in the
    // panel before its plain pointer is kept in the list.
    target->addElementToAssembly(panel.get(), page);
    panels.push_back(panel.get());
    shapes.push_back(shape);
  }
  // When nothing could be converted, the selection stays as it was.
  if (panels.empty()) return;
  // The new panels replace the shapes in the selection before the shapes are deleted, so it is not
  // left pointing at removed elements.
  selectElements(panels, false);
  deleteElements(shapes);
}

void ZCKBaseDocumentViewController::makeImagesActualSize() {
  for (Image* image : unlockedSelected<Image>(*this)) image->makeImageActualSize();
}

void ZCKBaseDocumentViewController::refreshImages() {
  for (Image* image : unlockedSelected<Image>(*this)) {
    image->purge();
    image->updateElementInfo();
  }
}

// A bubble that shows a picture has no instant-alpha edit of its own.
void ZCKBaseDocumentViewController::clearInstantAlphaFromSelectedElements() {
  for (Image* image : unlockedSelected<Image>(*this)) image->setEditedImageHandle(nullptr);
}

void ZCKBaseDocumentViewController::flipTailConnections() {
  // The lock is tested here because the list comes from the whole selection and not from the
  // unlocked part. Going through main elements lets a selected bubble flip the connection of its
  // balloon.
  for (Element* e : selectedMainElements())
    if (auto* balloon = dynamic_cast<Balloon*>(e); balloon && !balloon->locked()) balloon->flipTailConnection();
}

}  // namespace vg
