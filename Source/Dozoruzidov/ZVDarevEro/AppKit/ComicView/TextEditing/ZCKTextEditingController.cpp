/*
 * Holds an element with its editor interface and answers from them the font and frame a text view
 * over the element would use.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/TextEditing/ZCKTextEditingController.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditor.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"

namespace vg {

VG_DEFINE_CLASS(ZCKTextEditingController)

void ZCKTextEditingController::initWithElementAndEditorInterface(Element* element, ZCKElementEditorInterface* interface) {
  m_element = Ref<Element>(element);
  m_interface = Ref<ZCKElementEditorInterface>(interface);
}

ZCKElementEditor* ZCKTextEditingController::editor() const { return m_interface ? m_interface->editor() : nullptr; }

Value ZCKTextEditingController::fontForTextViewDoesFit(bool* fits) const {
  // The font is reported as fitting whatever its size; callers that don't need the answer pass
  // null.
  if (fits) *fits = true;
  return m_element ? m_element->effectiveStyleValue(StyleFontFont) : Value();
}

Rect ZCKTextEditingController::frameForTextView() const {
  ZCKElementEditor* e = editor();
  if (!m_interface || !m_element) return RectZero;
  // Without an operator the element's own page serves as the source of the conversion.
  return m_interface->convertRectFromPage(m_element->frame(), e ? e->page() : m_element->page());
}

}  // namespace vg
