// The cell of a pop-up button: what its closed face shows and how choosing an item
// reaches the button. The plain cell shows the selected item through Qt; a subclass
// may show a title of its own or draw the face's interior itself.
#pragma once
#include <QString>

#include "Platform/Foundation/Runtime.h"
#include "Platform/UI/Controls/Control.h"

namespace vg {

class MenuItem;
class PopUpButton;
class View;

// The system font size of a control size (13, 11, 9 points).
double systemFontSizeForControlSize(ControlSize size);

class PopUpButtonCell : public Object {
  VG_OBJECT(PopUpButtonCell, Object)

 public:
  PopUpButtonCell() = default;
  static Ref<PopUpButtonCell> create(bool pullsDown = false);

  PopUpButton* controlView() const { return m_control.lock().get(); }
  bool pullsDown() const { return m_pullsDown; }
  void setPullsDown(bool pullsDown) { m_pullsDown = pullsDown; }
  ControlSize controlSize() const { return m_controlSize; }
  void setControlSize(ControlSize size) { m_controlSize = size; }
  // When off, the face does not take its title from the selected item.
  bool usesItemFromMenu() const { return m_usesItemFromMenu; }
  void setUsesItemFromMenu(bool uses);

  // The face's title: the selected item's.
  virtual QString title() const;
  virtual void setTitle(const QString& title);
  // Selects the item in the button (none: no selection).
  virtual void selectItem(MenuItem* item);
  void selectItemAtIndex(int index);

  // Where the face's title goes, in the control's top-down coordinates; empty when
  // the control is not shown.
  virtual Rect titleRectForBounds(const Rect& bounds) const;
  // Whether the cell draws the face's interior itself (Qt then draws only the frame
  // and the arrow), and that drawing, in the control's top-down coordinates.
  virtual bool drawsInterior() const { return false; }
  virtual void drawInteriorWithFrame(const Rect& frame, View& controlView);

 private:
  template <class, class> friend class CellSlot;
  void setControlView(PopUpButton* control) { m_control = WeakRef<PopUpButton>(control); }

  WeakRef<PopUpButton> m_control;
  bool m_pullsDown = false;
  bool m_usesItemFromMenu = true;
  ControlSize m_controlSize = ControlSize::Regular;
};

}  // namespace vg
