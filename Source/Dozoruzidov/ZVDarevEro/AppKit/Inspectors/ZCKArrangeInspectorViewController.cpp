/*
 * Builds the size and rotation fields and a block of command buttons from one table, and runs a
 * button's command on the document view controller. The button's tag is its index in the table and
 * ties both halves together: buildControls sets it, while arrange and buttonForCommand read it
 * back. The fields need no code after they are built, since they are bound to the selection's key
 * paths.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKArrangeInspectorViewController.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Controls/TextField.h"

namespace vg {

VG_DEFINE_CLASS(ZCKArrangeInspectorViewController)

namespace {
QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }

struct Command {
  const char* title;
  const char* action;
};
// The order gives both the layout, two to a row, and the tags. Entries can be moved freely because
// tags are assigned from this table each time the controls are built; "Align Left" at index 4
// opens the third row.
const Command Commands[] = {
    {"Bring to Front", "bringToFront:"}, {"Send to Back", "sendToBack:"},
    {"Bring Forward", "bringForward:"},  {"Send Backward", "sendBackward:"},
    {"Align Left", "makeAlignLeft:"},    {"Align Right", "makeAlignRight:"},
    {"Align Top", "makeAlignTop:"},      {"Align Bottom", "makeAlignBottom:"},
    {"Flip Horizontally", "horizontalFlipChanged:"}, {"Flip Vertically", "verticalFlipChanged:"},
    {"Lock", "lock:"},                   {"Unlock", "unlock:"},
    {"Group", "group:"},                 {"Ungroup", "ungroup:"},
};
}  // namespace

void ZCKArrangeInspectorViewController::describe(ClassBuilder<ZCKArrangeInspectorViewController>& b) {
  b.action("arrange:", &ZCKArrangeInspectorViewController::arrange);
}

void ZCKArrangeInspectorViewController::buildControls(FormBuilder& form) {
  m_width = lengthField(ZCKElementsSelectionPath + QStringLiteral("width"), localized("Width"));
  m_height = lengthField(ZCKElementsSelectionPath + QStringLiteral("height"), localized("Height"));
  form.row(localized("Width:"), m_width.get())
      .row(localized("Height:"), m_height.get())
      .row(localized("Rotation:"), numberField(ZCKElementsSelectionPath + QStringLiteral("angle"), localized("Rotation"), -360, 360).get());
  // Two commands a row.
  for (size_t i = 0; i < std::size(Commands); i += 2) {
    Ref<View> row = View::create(makeRect(0, 0, InspectorWidth - 20, 26));
    // The second test lets the last row hold a single button if the table ever has an odd number
    // of entries.
    for (size_t k = 0; k < 2 && i + k < std::size(Commands); ++k) {
      Ref<Button> button = Button::buttonWithTitle(localized(Commands[i + k].title), QStringLiteral("arrange:"), this);
      // The second button starts at half the row, and each is 2 narrower than that half, which
      // leaves a gap between them.
      button->setFrame(makeRect(k * (InspectorWidth - 20) / 2, 0, (InspectorWidth - 24) / 2, 24));
      button->setTag(int64_t(i + k));
      row->addSubview(button.get());
      m_buttons.push_back(button);
    }
    form.fullRow(row.get());
  }
}

void ZCKArrangeInspectorViewController::arrange(Object* sender) {
  auto* button = dynamic_cast<Button*>(sender);
  if (!button || !dvc()) return;
  const int64_t tag = button->tag();
  if (tag < 0 || size_t(tag) >= std::size(Commands)) return;
  const QString action = QString::fromLatin1(Commands[tag].action);
  // A command that doesn't apply now is dropped here, before it can change the document.
  if (!dvc()->validateAction(action)) return;
  // The undo step is named only when the command reports success, and with the button's title,
  // which is already localized.
  if (dvc()->performAction(action)) setUndoActionName(button->title());
}

// Tags index the table unchecked here because m_buttons holds only buttons tagged by
// buildControls. An unknown command gives null.
Button* ZCKArrangeInspectorViewController::buttonForCommand(const QString& command) const {
  for (const Ref<Button>& b : m_buttons)
    if (QLatin1String(Commands[b->tag()].action) == command) return b.get();
  return nullptr;
}

}  // namespace vg
