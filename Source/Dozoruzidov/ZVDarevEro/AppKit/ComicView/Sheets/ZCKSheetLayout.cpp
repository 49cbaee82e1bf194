/*
 * Lays out the button row shared by the sheets, adds it below the caller's form and returns the
 * finished view.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Sheets/ZCKSheetLayout.h"

#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Menus/Menu.h"

namespace vg {

Ref<View> ZCKSheetWithButtons(FormBuilder& form, Object* controller, Button* defaultButton) {
  Ref<Button> cancel = Button::buttonWithTitle(QStringLiteral("Cancel"), QStringLiteral("cancel:"), controller);
  // Escape presses Cancel and Return presses the default button.
  cancel->setKeyEquivalent(QStringLiteral("\x1b"));
  defaultButton->setKeyEquivalent(QStringLiteral("\r"));
  // A full row spans the form less its margins on both sides.
  constexpr double ButtonWidth = 90, ButtonHeight = 26, FormMargin = 12;
  // 280 less two margins of 12 gives 256: the default button starts at 166 and Cancel at 64,
  // ending at 154, which leaves 12 between them.
  const double rowWidth = ZCKSheetWidth - 2 * FormMargin;
  Ref<View> buttons = View::create(makeRect(0, 0, rowWidth, ButtonHeight));
  defaultButton->setFrame(makeRect(rowWidth - ButtonWidth, 0, ButtonWidth, ButtonHeight));
  cancel->setFrame(makeRect(rowWidth - 2 * ButtonWidth - FormMargin, 0, ButtonWidth, ButtonHeight));
  buttons->addSubview(cancel.get());
  buttons->addSubview(defaultButton);
  form.gap(ZCKSheetMargin - 8).fullRow(buttons.get());
  return form.view();
}

}  // namespace vg
