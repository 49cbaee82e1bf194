// The base of the controllers: the three selection markers and the objects that are
// editing on the controller's behalf.
#pragma once
#include "Platform/Foundation/Bindings/SelectionMarkers.h"
#include "Platform/Foundation/Runtime.h"

namespace vg {

// The platform's markers, shared with the bindings.
inline const Value& ZVNoSelectionMarker() { return noSelectionMarker(); }
inline const Value& ZVMultipleValuesMarker() { return multipleValuesMarker(); }
inline const Value& ZVNotApplicableMarker() { return notApplicableMarker(); }
// Whether the value is the very object of one of the three markers.
inline bool ZVIsControllerMarker(const Value& value) { return isSelectionMarker(value); }

// What an object that edits on a controller's behalf answers; an editor that does not
// implement it commits and discards nothing.
class ZVEditor {
 public:
  virtual ~ZVEditor() = default;
  virtual bool commitEditing() = 0;
  virtual void discardEditing() = 0;
};

class ZVController : public Object {
  VG_OBJECT(ZVController, Object)
 public:
  ZVController() = default;

  void objectDidBeginEditing(const Ref<Object>& editor);
  // Removes every occurrence of an equal editor.
  void objectDidEndEditing(const Ref<Object>& editor);
  bool isEditing() const { return !m_editors.empty(); }
  const std::vector<Ref<Object>>& editors() const { return m_editors; }
  // Asks the editors in order; NO at the first that answers NO.
  bool commitEditing();
  void discardEditing();

  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder&) const override {}
  Ref<Object> initWithCoder(Coder&) override { return Ref<Object>(this); }

  static void describe(ClassBuilder<ZVController>& b);

 private:
  std::vector<Ref<Object>> m_editors;
};

}  // namespace vg
