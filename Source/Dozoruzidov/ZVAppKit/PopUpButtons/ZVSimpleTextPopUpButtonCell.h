// A pop-up cell that shows a title of its own, vertically centred, instead of the
// selected item; selecting an item takes the item's title.
#pragma once
#include "Platform/UI/Controls/PopUpButtonCell.h"

namespace vg {

class ZVSimpleTextPopUpButtonCell : public PopUpButtonCell {
  VG_OBJECT(ZVSimpleTextPopUpButtonCell, PopUpButtonCell)

 public:
  ZVSimpleTextPopUpButtonCell() = default;
  static Ref<ZVSimpleTextPopUpButtonCell> create(const QString& title = QString(), bool pullsDown = false);

  QString title() const override { return m_title; }
  void setTitle(const QString& title) override;
  void selectItem(MenuItem* item) override;

  bool drawsInterior() const override { return true; }
  // Only the title, in the system font of the control size.
  void drawInteriorWithFrame(const Rect& frame, View& controlView) override;

 private:
  QString m_title;
};

}  // namespace vg
