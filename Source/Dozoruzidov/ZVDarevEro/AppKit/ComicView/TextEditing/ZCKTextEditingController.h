// An element packaged with its editor interface, and the hooks a controller that makes
// its own text view would fill in. The canvas's in-place editing goes through the editor
// interface and makes none of these; subclasses are the place for other text editors.
#pragma once
#include "Platform/Foundation/Runtime.h"

namespace vg {

class Element;
class ZCKElementEditor;
class ZCKElementEditorInterface;

class ZCKTextEditingController : public Object {
  VG_OBJECT(ZCKTextEditingController, Object)

 public:
  // An instance of the given class (this one by default) for the element and interface.
  template <class T = ZCKTextEditingController>
  static Ref<T> textEditingControllerForElement(Element* element, ZCKElementEditorInterface* interface) {
    Ref<T> made = make<T>();
    made->initWithElementAndEditorInterface(element, interface);
    return made;
  }
  virtual void initWithElementAndEditorInterface(Element* element, ZCKElementEditorInterface* interface);

  Element* element() const { return m_element.get(); }
  ZCKElementEditorInterface* interface() const { return m_interface.get(); }
  // The interface's operator.
  ZCKElementEditor* editor() const;

  // The element's "font_font"; `fits`, when given, is set to YES.
  virtual Value fontForTextViewDoesFit(bool* fits) const;
  Value fontForTextView() const { return fontForTextViewDoesFit(nullptr); }
  // The element's frame from the editor's page into the view; empty without an interface.
  virtual Rect frameForTextView() const;

  virtual Value colorForTextView() const { return {}; }
  virtual Value attributesForTextView() const { return {}; }
  virtual Value string() const { return {}; }
  virtual void createTextView() {}
  virtual void customizeTextView() {}
  virtual void updateTextView() {}
  virtual void removeTextView() {}
  virtual void setString(const Value&) {}
  virtual void commitEdits() {}
  virtual void didCommitEdits() {}
  virtual void discardEdits() {}

 private:
  Ref<Element> m_element;
  Ref<ZCKElementEditorInterface> m_interface;
};

}  // namespace vg
