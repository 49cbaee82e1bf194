// An image browser for picking: the item under the pointer is selected as the pointer
// moves, a press selects and sends the action at once, and dragging with the button
// down selects each item passed over. Labels are centred and wrap below the image.
#pragma once
#include "Dozoruzidov/ZVAppKit/ImageBrowser/ZVImageBrowser.h"

namespace vg {

class ZVImageSelector : public ZVImageBrowser {
  VG_OBJECT(ZVImageSelector, ZVImageBrowser)

 public:
  static Ref<ZVImageSelector> create(const Rect& frame);
  template <class B>
  static void describe(B&) {}

  const Attributes& cellLabelAttributes() override;
  const Attributes& selectedCellLabelAttributes() override;
  Rect rectForLabel(const QString& label, const Rect& cell, const Rect& imageRect, size_t index) override;

  // Follows the pointer once it has been inside the visible area.
  void mouseMoved(Event& event) override;
  // Selects at once; with the button down, every item passed over (a mouse loop).
  void mouseDown(Event& event) override;
  // Sends the action to the target when it answers it.
  void performClick(Object* sender);
  bool mouseOver() const { return m_mouseOver; }

 private:
  void commonSetCellAttribs(Attributes& attributes);
  size_t itemUnder(const Event& event);

  bool m_mouseOver = false;
  bool m_plainAttributesCompleted = false, m_selectedAttributesCompleted = false;
  Attributes m_plainAttributes, m_selectedAttributes;
};

}  // namespace vg
