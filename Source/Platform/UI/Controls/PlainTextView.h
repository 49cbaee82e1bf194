// A scrolling view of plain text over several lines: typed in when editable, read and
// selected only when not. The text is the control's string value.
#pragma once
#include "Platform/UI/Controls/Control.h"

namespace vg {

class PlainTextView : public Control {
  VG_OBJECT(PlainTextView, Control)

 public:
  PlainTextView() = default;
  ~PlainTextView() override;
  static Ref<PlainTextView> create(const Rect& frame);

  QString string() const { return stringValue(); }
  void setString(const QString& text) { setStringValue(text); }
  // Text in a fixed-pitch face (for text shown as it is sent or stored).
  void setUsesFixedPitchFont(bool flag);
  // What typing does: the text becomes `text` and observers hear of it.
  void userTyped(const QString& text);

 protected:
  QWidget* makeControlWidget() override;
  void updateWidget() override;

 private:
  bool m_fixedPitch = false;
  bool m_updating = false;
};

}  // namespace vg
