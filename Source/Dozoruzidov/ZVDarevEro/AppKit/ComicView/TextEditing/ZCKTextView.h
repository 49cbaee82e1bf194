// The base of the canvas's in-place text views: a token text view with the three hooks
// the editor interface calls around an edit. They do nothing here.
#pragma once
#include "Dozoruzidov/ZVAppKit/Text/ZVTextView.h"

namespace vg {

class ZCKTextView : public ZVTextView {
  VG_OBJECT(ZCKTextView, ZVTextView)

 public:
  // Once, after the view is made and before it is shown.
  virtual void prepareForEditing() {}
  // Writes the edit into the model.
  virtual void commitEdits() {}
  // Drops the edit.
  virtual void abandonEdits() {}
};

}  // namespace vg
