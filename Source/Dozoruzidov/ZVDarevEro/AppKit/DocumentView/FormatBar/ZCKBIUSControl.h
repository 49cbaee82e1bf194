// Bold, italic, underline and strike-through: a segmented control whose segments are
// selected independently, each bound to one text attribute of the text selection of
// its controller's document view controller ("segmentSelected_0" to "_3"). A click
// pushes the clicked segment's state to its key path.
#pragma once
#include <functional>

#include "Platform/UI/Controls/SegmentedControl.h"

namespace vg {

class ZCKBaseDocumentViewController;

class ZCKBIUSControl : public SegmentedControl {
  VG_OBJECT(ZCKBIUSControl, SegmentedControl)

 public:
  ZCKBIUSControl() = default;
  ~ZCKBIUSControl() override;
  // Four segments B, I, U, S (fewer bind fewer keys).
  static Ref<ZCKBIUSControl> create(const Rect& frame, int segments = 4);

  // Where the document view controller comes from (the format bar or an inspector).
  using ControllerSource = std::function<ZCKBaseDocumentViewController*()>;
  void setController(Object* controller) { m_controller = WeakRef<Object>(controller); }
  Object* controller() const { return m_controller.lock().get(); }
  // Binds each segment to "dvc.textSelectionController.selection.<attribute>" of the controller.
  void establishBindings();

  static QString propertyNameFromIndex(int index);
  // The integer after the name's only underscore; -1 when it does not split in two there.
  static int indexFromPropertyName(const QString& name);

  Value valueForUndefinedKey(const QString& key) const override;
  void setValueForUndefinedKey(const Value& value, const QString& key) override;
  // The target-action of a click: the clicked segment's state to its binding.
  void click(Object* sender);
  template <class B> static void describe(B& b) { b.action("click:", &ZCKBIUSControl::click); }

 protected:
  // Only click() writes back, one segment at a time.
  QStringList userBindings() const override { return {}; }

 private:
  WeakRef<Object> m_controller;
  std::vector<bool> m_bound;  // each segment's state as the model last gave or took it
};

}  // namespace vg
