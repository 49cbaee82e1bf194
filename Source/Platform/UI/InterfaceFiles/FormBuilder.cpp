/*
 * Collects rows and lays them out in one pass when view() is called. Row heights are read from the
 * controls' frames only then, so a control needs its final height before that call. A row without
 * a label spans the width, and one without a control is a bare gap.
 */
#include "Platform/UI/InterfaceFiles/FormBuilder.h"

#include "Platform/UI/Controls/TextField.h"

namespace vg {

namespace {
constexpr double Margin = 12, Spacing = 8, RowGap = 8;
}

FormBuilder::FormBuilder(double width, double labelWidth) : m_width(width), m_labelWidth(labelWidth) {}

FormBuilder& FormBuilder::row(const QString& label, View* control) {
  Ref<TextField> text = TextField::labelWithString(label);
  m_lastLabel = text;
  m_rows.push_back({Ref<View>(text.get()), Ref<View>(control), 0});
  return *this;
}

FormBuilder& FormBuilder::fullRow(View* control) {
  m_rows.push_back({nullptr, Ref<View>(control), 0});
  return *this;
}

FormBuilder& FormBuilder::gap(double height) {
  m_rows.push_back({nullptr, nullptr, height});
  return *this;
}

// The first loop adds up the height, the second places rows from the top. Controls 20 and 24 high
// give 12 + 28 + 32 + 12 - 8 = 76, with their lower edges at 44 and 12.
Ref<View> FormBuilder::view() {
  double height = Margin;
  for (const Row& r : m_rows) height += r.control ? r.control->frame().size.height + RowGap : r.gap;
  height += Margin - (m_rows.empty() ? 0 : RowGap);
  Ref<View> form = View::create(makeRect(0, 0, m_width, height));
  double top = height - Margin;  // y up: rows go down from the top
  const double controlX = Margin + m_labelWidth + Spacing;
  for (const Row& r : m_rows) {
    if (!r.control) {
      top -= r.gap;
      continue;
    }
    const double h = r.control->frame().size.height;
    const double y = top - h;
    if (r.label) {
      const double labelHeight = r.label->frame().size.height;
      r.label->setFrame(makeRect(Margin, y + (h - labelHeight) / 2, m_labelWidth, labelHeight));
      if (auto* label = dynamic_cast<TextField*>(r.label.get())) label->setAlignmentRight();
      r.label->setAutoresizingMask(ViewMinYMargin);
      form->addSubview(r.label.get());
      // With a width of 300 and labels of 100, controls start at 120 and are cut to 168; narrower
      // ones keep their width.
      const double w = std::min(r.control->frame().size.width, m_width - controlX - Margin);
      r.control->setFrame(makeRect(controlX, y, w, h));
    } else {
      r.control->setFrame(makeRect(Margin, y, m_width - 2 * Margin, h));
    }
    // The flexible space is below, which keeps the row at the top when the form grows.
    r.control->setAutoresizingMask(ViewMinYMargin);
    form->addSubview(r.control.get());
    top = y - RowGap;
  }
  return form;
}

}  // namespace vg
