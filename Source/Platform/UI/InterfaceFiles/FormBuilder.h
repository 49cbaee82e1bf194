// A fluent helper for the common layout of interface files: rows of a right-aligned
// label and a control, top to bottom, in a view of a given width.
//   Ref<View> form = FormBuilder(300).row("Width:", widthField).row("Unit:", unitPopUp).view();
#pragma once
#include <QString>

#include "Platform/UI/Views/View.h"

namespace vg {

class TextField;

class FormBuilder {
 public:
  explicit FormBuilder(double width, double labelWidth = 100);
  // A row: the label, then the control at its own height (and at most the rest of the width).
  FormBuilder& row(const QString& label, View* control);
  // A control across the whole width (a checkbox, a separator).
  FormBuilder& fullRow(View* control);
  FormBuilder& gap(double height);
  // The view, sized to its rows; controls keep their place when it grows (top-pinned).
  Ref<View> view();
  // The label of the last row.
  TextField* lastLabel() const { return m_lastLabel.get(); }

 private:
  struct Row {
    Ref<View> label;
    Ref<View> control;
    double gap = 0;
  };
  double m_width, m_labelWidth;
  std::vector<Row> m_rows;
  Ref<TextField> m_lastLabel;
};

}  // namespace vg
