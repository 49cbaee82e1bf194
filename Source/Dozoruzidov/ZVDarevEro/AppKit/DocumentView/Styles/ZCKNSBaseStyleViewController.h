// The base of the style views: it knows its document view controller, the styles that
// fit the selection (those of the one selected element's type) and the style that
// applyStyle gives to every selected element, one undo step "Apply Style".
#pragma once
#include "Platform/UI/Controllers/ViewController.h"

namespace vg {

class StyleDef;
class ZCKBaseDocumentViewController;

class ZCKNSBaseStyleViewController : public ViewController {
  VG_OBJECT(ZCKNSBaseStyleViewController, ViewController)

 public:
  ZCKNSBaseStyleViewController();
  ~ZCKNSBaseStyleViewController() override;
  void initWithDocumentViewController(ZCKBaseDocumentViewController* controller);

  ZCKBaseDocumentViewController* documentViewController() const { return m_documentViewController.get(); }
  StyleDef* selectedStyle() const { return m_selectedStyle.get(); }
  void setSelectedStyle(StyleDef* style);
  // With exactly one element selected, the stylesheet's styles of its type; else none.
  std::vector<StyleDef*> stylesForSelection() const;
  void applyStyle(Object* sender);

  static void describe(ClassBuilder<ZCKNSBaseStyleViewController>& b);

 private:
  Ref<ZCKBaseDocumentViewController> m_documentViewController;
  Ref<StyleDef> m_selectedStyle;
};

}  // namespace vg
