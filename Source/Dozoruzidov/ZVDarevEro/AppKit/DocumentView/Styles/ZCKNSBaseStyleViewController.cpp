/*
 * Offers the styles that fit a single selected element and applies a chosen style to the whole
 * selection. A controller must be set with initWithDocumentViewController and a style with
 * setSelectedStyle before applyStyle has any effect.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Styles/ZCKNSBaseStyleViewController.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/UndoManager.h"

namespace vg {

VG_DEFINE_CLASS(ZCKNSBaseStyleViewController)

void ZCKNSBaseStyleViewController::describe(ClassBuilder<ZCKNSBaseStyleViewController>& b) {
  b.action("applyStyle:", &ZCKNSBaseStyleViewController::applyStyle);
}

ZCKNSBaseStyleViewController::ZCKNSBaseStyleViewController() = default;
ZCKNSBaseStyleViewController::~ZCKNSBaseStyleViewController() = default;

// The controller is kept by a strong reference, so it lives at least as long as this object holds
// it.
void ZCKNSBaseStyleViewController::initWithDocumentViewController(ZCKBaseDocumentViewController* controller) {
  m_documentViewController = Ref<ZCKBaseDocumentViewController>(controller);
}

void ZCKNSBaseStyleViewController::setSelectedStyle(StyleDef* style) { m_selectedStyle = Ref<StyleDef>(style); }

std::vector<StyleDef*> ZCKNSBaseStyleViewController::stylesForSelection() const {
  std::vector<StyleDef*> styles;
  ZCKBaseDocumentViewController* controller = m_documentViewController.get();
  Comic* comic = controller ? controller->comic() : nullptr;
  const std::vector<Element*> selected = controller ? controller->selectedElements() : std::vector<Element*>{};
  // The style type comes from one element, so an empty selection or two selected elements give an
  // empty list.
  if (!comic || selected.size() != 1) return styles;
  // A type without a list also gives an empty result. The returned pointers hold no references of
  // their own.
  if (ArrayPtr list = comic->stylesheet()->stylesForType(selected.front()->styleType()))
    for (const Value& v : *list)
      if (auto* style = v.as<StyleDef>()) styles.push_back(style);
  return styles;
}

void ZCKNSBaseStyleViewController::applyStyle(Object*) {
  ZCKBaseDocumentViewController* controller = m_documentViewController.get();
  if (!controller || !m_selectedStyle) return;
  // Unlike the list above, this accepts a selection of any size.
  for (Element* element : controller->selectedElements()) element->applyNewStyle(m_selectedStyle.get());
  // Names the undo step after the elements have been changed.
  if (UndoManager* undo = controller->undoManager()) undo->setActionName(Bundle::localizedString(QStringLiteral("Apply Style")));
}

}  // namespace vg
