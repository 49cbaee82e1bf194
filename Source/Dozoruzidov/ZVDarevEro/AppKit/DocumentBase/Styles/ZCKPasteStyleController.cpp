/*
 * Runs the sheet that pastes a copied style under a name the user chooses. Loading the nib builds
 * the window and hands it to the controller through setOutlets; pasteStyleWithName then fills the
 * name field and attaches the sheet to the delegate's window. The three button actions meet in
 * endSheet, whose return code travels on to pasteStyleSheetDidEnd. There the pasteboard is
 * decoded, the style gets the name from the field, and the delegate receives it.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Styles/ZCKPasteStyleController.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKPasteboard.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKStylePasteboardData.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/KeyedArchiver.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/InterfaceFiles/InterfaceBuilder.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Panels/Alert.h"
#include "Platform/UI/Windows/ModalSession.h"
#include "Platform/UI/Windows/Panel.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZCKPasteStyleController)

namespace {
QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }

struct SheetButton {
  const char* title;
  const char* action;
};
// The action strings must match the names registered in describe(), since a button finds its
// method by that text.
const SheetButton SheetButtons[] = {
    {"Cancel", "cancelPasteStyle:"}, {"Replace", "pasteAndReplaceStyle:"}, {"Paste as New", "pasteAsNewStyle:"}};

// What the style pasteboard holds, if it holds a copied style's entries.
std::optional<ZCKPastedStyle> pastedStyle() {
  // A missing pasteboard is treated like an empty one: both give the decoder empty data.
  ZCKPasteboard* pasteboard = ZCKPasteboard::pasteboardWithName(ZCKStylePasteboardName);
  return zckPastedStyleFromData(pasteboard ? pasteboard->dataForType(ZCKStyleDataPboardType) : QByteArray());
}
}  // namespace

// The sheet: the name field and the three buttons.
VG_REGISTER_INTERFACE("CKPasteStyle", [](NibContext& c) {
  auto* owner = dynamic_cast<ZCKPasteStyleController*>(c.owner());
  Ref<Window> sheet = Window::create({{0, 0}, {360, 130}}, WindowStyleTitled);
  c.add(sheet);
  View* content = sheet->contentView();
  Ref<TextField> prompt = TextField::labelWithString(localized("Paste the style as:"));
  prompt->setFrame({{20, 90}, {320, 20}});
  content->addSubview(prompt.get());
  Ref<TextField> name = TextField::textFieldWithString(QString());
  name->setFrame({{20, 60}, {320, 24}});
  content->addSubview(name.get());
  // The step of 110 leaves 10 points between buttons 100 wide: they start at 20, 130 and 240, and
  // the last ends at 340, 20 points short of the sheet's right edge.
  double x = 20;
  for (const SheetButton& b : SheetButtons) {
    Ref<Button> button = Button::buttonWithTitle(localized(b.title), QString::fromLatin1(b.action), owner);
    button->setFrame({{x, 16}, {100, 28}});
    content->addSubview(button.get());
    x += 110;
  }
  if (owner) owner->setOutlets(sheet.get(), name.get());
});

void ZCKPasteStyleController::describe(ClassBuilder<ZCKPasteStyleController>& b) {
  b.action("pasteAsNewStyle:", &ZCKPasteStyleController::pasteAsNewStyle);
  b.action("pasteAndReplaceStyle:", &ZCKPasteStyleController::pasteAndReplaceStyle);
  b.action("cancelPasteStyle:", &ZCKPasteStyleController::cancelPasteStyle);
}

// Within the constructor a virtual call to nibName() resolves to this class's override, not to
// that of a further subclass.
ZCKPasteStyleController::ZCKPasteStyleController() { loadNib(); }
ZCKPasteStyleController::~ZCKPasteStyleController() = default;

void ZCKPasteStyleController::setOutlets(Window* sheet, TextField* nameField) {
  m_pasteStyleSheet = Ref<Window>(sheet);
  m_pasteStyleNameField = Ref<TextField>(nameField);
}

// The locked reference ends with the return, so the pointer is borrowed. Fetch it again for each
// use and do not store it. It is null when the delegate is gone or does not implement the
// interface.
ZCKPasteStyleControllerDelegate* ZCKPasteStyleController::pasteDelegate() const {
  return dynamic_cast<ZCKPasteStyleControllerDelegate*>(m_delegate.lock().get());
}

void ZCKPasteStyleController::pasteStyleWithName(const QString& suggestedName) {
  ZCKPasteStyleControllerDelegate* d = pasteDelegate();
  Window* parent = d ? d->windowForPasteStyleController(*this) : nullptr;
  if (!m_pasteStyleSheet || !parent) return;
  m_pasteStyleNameField->setStringValue(suggestedName);
  m_parent = WeakRef<Window>(parent);
  // The callback holds the controller weakly, so an open sheet does not keep it alive, and a sheet
  // that ends after its controller does nothing.
  WeakRef<ZCKPasteStyleController> weak(this);
  beginSheet(parent, m_pasteStyleSheet.get(), [weak](ModalResponse code) {
    if (Ref<ZCKPasteStyleController> self = weak.lock()) self->pasteStyleSheetDidEnd(code);
  });
}

void ZCKPasteStyleController::showAlert(const char* title, const char* message) {
  // A presenter that is set replaces the modal alert entirely, so nothing blocks in runModal.
  if (m_presentAlert) return m_presentAlert(localized(title), localized(message));
  Ref<Alert> alert = make<Alert>();
  alert->setMessageText(localized(title));
  alert->setInformativeText(localized(message));
  alert->addButtonWithTitle(localized("OK"));
  alert->runModal();
}

void ZCKPasteStyleController::endSheet(ReturnCode code) {
  // With a parent, the completion given to beginSheet carries the code onward. Without a parent or
  // sheet there is no session to end, so the same handler is called directly and the paste still
  // completes. The vg:: prefix is needed because this method hides the free function of the same
  // name.
  if (Ref<Window> parent = m_parent.lock(); parent && m_pasteStyleSheet) vg::endSheet(parent.get(), m_pasteStyleSheet.get(), ModalResponse(code));
  else pasteStyleSheetDidEnd(ModalResponse(code));
}

void ZCKPasteStyleController::pasteAsNewStyle(Object*) {
  // Trimming makes a name of blanks count as empty. Both refusals return before endSheet, so the
  // sheet stays open for another try.
  const QString name = m_pasteStyleNameField ? m_pasteStyleNameField->stringValue().trimmed() : QString();
  if (name.isEmpty()) return showAlert("You must specify a new style name.", "Enter a new style name in the field provided.");
  const std::optional<ZCKPastedStyle> pasted = pastedStyle();
  const QString type = pasted ? pasted->type : QString();
  ZCKPasteStyleControllerDelegate* d = pasteDelegate();
  // Having no delegate counts as a refusal. The type is empty when the pasteboard holds no style,
  // and the delegate is still asked.
  if (!d || !d->pasteStyleControllerShouldAcceptStyleWithNameAndType(*this, name, type))
    return showAlert("You must specify a unique new style name.", "The style name you provided is already in use.");
  endSheet(PastedAsNew);
}

// Replacing skips the name checks of pasteAsNewStyle, so a name already in use reaches the
// delegate.
void ZCKPasteStyleController::pasteAndReplaceStyle(Object*) { endSheet(PastedAndReplaced); }

void ZCKPasteStyleController::cancelPasteStyle(Object*) { endSheet(Cancelled); }

// The pasted style under the name in the field; only a style comes out of its data.
void ZCKPasteStyleController::pasteStyleSheetDidEnd(ModalResponse returnCode) {
  if (m_pasteStyleSheet) m_pasteStyleSheet->orderOut(this);
  // Any code other than the two paste codes stops here, after the sheet has been hidden.
  if (returnCode != ModalResponse(PastedAsNew) && returnCode != ModalResponse(PastedAndReplaced)) return;
  ZCKPasteStyleControllerDelegate* d = pasteDelegate();
  if (!d) return;
  // The pasteboard is read again here, so what is pasted is its content when the sheet ends, not
  // when the button was checked.
  const std::optional<ZCKPastedStyle> pasted = pastedStyle();
  const QString type = pasted ? pasted->type : QString();
  Ref<StyleDef> style = pasted ? pasted->style : nullptr;
  if (style) style->setName(m_pasteStyleNameField->stringValue().trimmed());
  // A failed decode still reaches the delegate, as a null style with an empty type, so
  // implementations must accept null.
  d->pasteStyleControllerAddStyle(*this, style.get(), type, returnCode == ModalResponse(PastedAndReplaced));
}

}  // namespace vg
