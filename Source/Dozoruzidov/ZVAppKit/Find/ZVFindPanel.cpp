/*
 * Builds the find panel, keeps one shared instance and turns its buttons into calls on the
 * delegate. The first sharedFindPanel call instantiates the registered interface; awakeFromNib
 * then puts the panel in the shared slot. Each button's action reads the text fields, asks the
 * delegate to search or replace, and writes the outcome to the results field. Delegates are told
 * when the panel lets go of them, either in setDelegate or in close.
 */
#include "Dozoruzidov/ZVAppKit/Find/ZVFindPanel.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/InterfaceFiles/FormBuilder.h"

namespace vg {

VG_DEFINE_CLASS(ZVFindPanel)

namespace {

const QString FindPanelName = QStringLiteral("ZVFindPanel");

// Never destroyed: the panel lives for the process, past the application object.
Ref<ZVFindPanel>& sharedPanel() {
  static auto* panel = new Ref<ZVFindPanel>();
  return *panel;
}

// The panel: the find and replace fields, the outcome, and the six buttons in two rows.
void buildFindPanel(NibContext& c) {
  constexpr double Width = 460, ButtonWidth = 140, ButtonHeight = 28, Gap = 6;
  auto panel = c.make<ZVFindPanel>();
  Ref<TextField> find = TextField::create(makeRect(0, 0, 320, 24));
  Ref<TextField> replace = TextField::create(makeRect(0, 0, 320, 24));
  Ref<TextField> results = TextField::labelWithString(QString());
  results->setFrameSize({320, 20});
  // The action strings must match the names registered in describe, and the order of the entries
  // sets each button's place.
  const struct {
    const char* title;
    const char* action;
  } buttons[] = {{"Replace All", "replaceAll:"},      {"Replace", "replace:"},
                 {"Replace & Find", "replaceAndFindNext:"}, {"Replace & Previous", "replaceAndFindPrevious:"},
                 {"Previous", "findPrevious:"},      {"Next", "findNext:"}};
  Ref<View> rows = View::create(makeRect(0, 0, 3 * ButtonWidth + 2 * Gap, 2 * ButtonHeight + Gap));
  for (size_t i = 0; i < std::size(buttons); ++i) {
    Ref<Button> button = Button::buttonWithTitle(Bundle::localizedString(QString::fromUtf8(buttons[i].title)),
                                                 QString::fromLatin1(buttons[i].action), panel.get());
    // The first three buttons get y = 34 and the last three y = 0. "Previous", at index 4, lands
    // at x = 146, y = 0.
    const double x = double(i % 3) * (ButtonWidth + Gap), y = i < 3 ? ButtonHeight + Gap : 0;
    button->setFrame(makeRect(x, y, ButtonWidth, ButtonHeight));
    // The last entry, "Next", answers the Return key; another entry put at the end would take the
    // key over.
    if (i + 1 == std::size(buttons)) button->setKeyEquivalent(QStringLiteral("\r"));
    rows->addSubview(button.get());
  }
  FormBuilder form(Width, 80);
  form.row(Bundle::localizedString(QStringLiteral("Find:")), find.get())
      .row(Bundle::localizedString(QStringLiteral("Replace:")), replace.get())
      .row(QString(), results.get())
      .fullRow(rows.get());
  Ref<View> content = form.view();
  panel->initWithContentRect(makeRect(0, 0, Width, content->frame().size.height),
                             WindowStyleTitled | WindowStyleClosable | WindowStyleUtility);
  panel->setTitle(Bundle::localizedString(QStringLiteral("Find")));
  panel->setHidesOnDeactivate(false);
  panel->contentView()->addSubview(content.get());
  // The panel holds these fields weakly, so they must stay in the view tree, which keeps them
  // alive after this function returns.
  panel->setOutlets(find.get(), replace.get(), results.get());
}

}  // namespace

VG_REGISTER_INTERFACE("ZVFindPanel", buildFindPanel);

ZVFindPanel* ZVFindPanel::sharedFindPanel() {
  // The result of the load is not used: the panel arrives through setFindPanel, so the slot is
  // read again below and is null if nothing registered itself.
  if (!sharedPanel()) InterfaceBuilderRegistry::shared().instantiate(FindPanelName, nullptr);
  return sharedPanel().get();
}

// Lets a caller test for the panel without loading it.
bool ZVFindPanel::sharedFindPanelExists() { return bool(sharedPanel()); }

void ZVFindPanel::setFindPanel(ZVFindPanel* panel) { sharedPanel() = Ref<ZVFindPanel>(panel); }

void ZVFindPanel::awakeFromNib() {
  setFindPanel(this);
  if (!setFrameUsingName(FindPanelName)) center();
  setFrameAutosaveName(FindPanelName);
}

// The cast gives null both for no delegate and for one that doesn't implement the interface, so
// callers must check the result.
ZVFindPanelDelegate* ZVFindPanel::findDelegate() const { return dynamic_cast<ZVFindPanelDelegate*>(delegate()); }

// The old delegate is held by a counted reference so that it survives the switch and can still be
// notified. By then findDelegate already returns the new one. Setting the same delegate again
// returns early, so its search is not ended.
void ZVFindPanel::setDelegate(Object* newDelegate) {
  Ref<Object> previous(delegate());
  if (previous.get() == newDelegate) return;
  Window::setDelegate(newDelegate);
  if (auto* d = dynamic_cast<ZVFindPanelDelegate*>(previous.get())) d->findPanelDidStopSearching(*this);
}

// The extra reference keeps the panel alive while the delegate's callback and the base close run.
// The isClosed test stops a second close from notifying the delegate again.
void ZVFindPanel::close() {
  Ref<ZVFindPanel> hold(this);
  if (!isClosed()) {
    Ref<Object> current(delegate());
    if (auto* d = dynamic_cast<ZVFindPanelDelegate*>(current.get())) d->findPanelDidStopSearching(*this);
  }
  PanelWindow::close();
}

void ZVFindPanel::setOutlets(TextField* find, TextField* replace, TextField* results) {
  m_findTextField = WeakRef<TextField>(find);
  m_replaceTextField = WeakRef<TextField>(replace);
  m_resultsField = WeakRef<TextField>(results);
}

// A field that is gone reads as empty text.
QString ZVFindPanel::findText() const {
  TextField* field = findTextField();
  return field ? field->displayedText() : QString();
}

QString ZVFindPanel::replaceText() const {
  TextField* field = replaceTextField();
  return field ? field->displayedText() : QString();
}

void ZVFindPanel::showResult(const QString& text) {
  if (TextField* field = resultsField()) field->setStringValue(text);
}

// The outcome is yes or no, so any hit shows "1 Match" however many there are; a missing delegate
// counts as no match. Forward passes 1, ignoring case, and backward passes 5, which is 1 + 4.
void ZVFindPanel::find(unsigned options) {
  ZVFindPanelDelegate* d = findDelegate();
  const bool found = d && d->findPanelFindTextOptions(*this, findText(), options);
  showResult(Bundle::localizedString(found ? QStringLiteral("1 Match") : QStringLiteral("No Matches")));
}

void ZVFindPanel::findNext(Object*) { find(FindForwardOptions); }

void ZVFindPanel::findPrevious(Object*) { find(FindBackwardOptions); }

void ZVFindPanel::replace(Object*) {
  if (ZVFindPanelDelegate* d = findDelegate()) d->findPanelReplaceOccurrenceWithText(*this, replaceText());
  // The delegate reports nothing for a single replacement, so the old outcome is cleared.
  showResult(QString());
}

// The replacement goes first because it clears the results field; in the other order the search's
// outcome would be wiped.
void ZVFindPanel::replaceAndFindNext(Object* sender) {
  replace(sender);
  findNext(sender);
}

void ZVFindPanel::replaceAndFindPrevious(Object* sender) {
  replace(sender);
  findPrevious(sender);
}

void ZVFindPanel::replaceAll(Object*) {
  ZVFindPanelDelegate* d = findDelegate();
  const uint64_t count = d ? d->findPanelReplaceAllOccurrencesWithText(*this, replaceText()) : 0;
  // The number is put in after translation, so a translation may place "%d" anywhere. Three
  // replacements read "3 Replaced", and without a delegate the count is 0.
  showResult(Bundle::localizedString(QStringLiteral("%d Replaced")).replace(QLatin1String("%d"), QString::number(count)));
}

}  // namespace vg
