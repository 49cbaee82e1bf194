/*
 * Stores a title apart from the menu's selection and draws it as the cell's whole interior.
 * Setting the title or selecting an item updates the stored text and asks the control, if there is
 * one, to redraw its face.
 */
#include "Dozoruzidov/ZVAppKit/PopUpButtons/ZVSimpleTextPopUpButtonCell.h"

#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVStringDrawing.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/AttributedString.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Menus/MenuItem.h"

namespace vg {

VG_DEFINE_CLASS(ZVSimpleTextPopUpButtonCell)

Ref<ZVSimpleTextPopUpButtonCell> ZVSimpleTextPopUpButtonCell::create(const QString& title, bool pullsDown) {
  auto cell = make<ZVSimpleTextPopUpButtonCell>();
  // Written directly because a new cell has no control to redraw yet.
  cell->m_title = title;
  cell->setPullsDown(pullsDown);
  return cell;
}

void ZVSimpleTextPopUpButtonCell::setTitle(const QString& title) {
  m_title = title;
  if (PopUpButton* control = controlView()) control->redisplayFace();
}

void ZVSimpleTextPopUpButtonCell::selectItem(MenuItem* item) {
  // A null item clears the title.
  setTitle(item ? item->title() : QString());
  PopUpButtonCell::selectItem(item);
}

void ZVSimpleTextPopUpButtonCell::drawInteriorWithFrame(const Rect& frame, View&) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc) return;
  Rect rect = titleRectForBounds(frame);
  if (RectIsEmpty(rect)) rect = makeRect(frame.origin.x + 11, 0, frame.size.width - 30, frame.size.height - 2);
  Attributes attributes;
  attributes.set(FontAttributeName, Value(Font::systemFontOfSize(systemFontSizeForControlSize(controlSize()))));
  const Ref<AttributedString> title = AttributedString::withString(m_title, attributes);
  const Size size = sizeForWidth(*title, rect.size.width);
  // Half the spare height goes above the text: 16 high in 20 starts 2 down. Taller text starts
  // above the rect, and the clip below cuts it.
  const Point origin{rect.origin.x, rect.origin.y + (rect.size.height - size.height) / 2};
  gc->saveGState();
  gc->clipToRect(rect);
  drawInWidth(*gc, *title, origin, rect.size.width);
  gc->restoreGState();
}

}  // namespace vg
