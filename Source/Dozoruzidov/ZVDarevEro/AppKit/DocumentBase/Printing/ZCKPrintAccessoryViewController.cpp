/*
 * Keeps the chosen print mode and shows it as a column of radio buttons. A click arrives through
 * changePrintMode, which passes the button's tag to setPrintMode; that announces the change and
 * updates the buttons. The summary and the preview key path are read from the same mode, so they
 * work before the view is loaded.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Printing/ZCKPrintAccessoryViewController.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Views/View.h"

namespace vg {

VG_DEFINE_CLASS(ZCKPrintAccessoryViewController)

namespace {

// Indexed by mode, so the order must follow the PrintMode values; the strings are also the keys
// for localization.
const char* const PrintModeNames[] = {"Comic Only", "Script Only", "Alternate"};
constexpr int PrintModeCount = 3;

}  // namespace

ZCKPrintAccessoryViewController::ZCKPrintAccessoryViewController() {
  setTitle(Bundle::localizedString(QStringLiteral("Print Mode")));
}

Ref<ZCKPrintAccessoryViewController> ZCKPrintAccessoryViewController::create() {
  return make<ZCKPrintAccessoryViewController>();
}

void ZCKPrintAccessoryViewController::loadView() {
  constexpr double Width = 260, Row = 24, Margin = 16;
  Ref<View> matrix = View::create(makeRect(Margin, Margin, Width - 2 * Margin, Row * PrintModeCount));
  for (int mode = 0; mode < PrintModeCount; ++mode) {
    Ref<Button> button = Button::radioButtonWithTitle(Bundle::localizedString(QString::fromLatin1(PrintModeNames[mode])),
                                                      QStringLiteral("changePrintMode:"), this);
    // The y axis grows upwards: with rows of 24, mode 0 sits at y 48, mode 1 at 24 and mode 2 at
    // 0.
    button->setFrame(makeRect(0, Row * (PrintModeCount - 1 - mode), Width - 2 * Margin, Row));  // mode 0 on top
    // The tag is the link back to the mode, for clicks and for buttonForPrintMode.
    button->setTag(mode);
    matrix->addSubview(button.get());
  }
  Ref<View> view = View::create(makeRect(0, 0, Width, Row * PrintModeCount + 2 * Margin));
  view->addSubview(matrix.get());
  // Must be set before selectModeButton, which finds the buttons through it; the view holds the
  // matrix as a subview.
  m_printModeMatrix = WeakRef<View>(matrix.get());
  setView(view.get());
  // Shows a mode that was set before the view existed.
  selectModeButton();
}

// Null before loadView has run and for a mode without a button.
Button* ZCKPrintAccessoryViewController::buttonForPrintMode(int mode) const {
  View* matrix = printModeMatrix();
  if (!matrix) return nullptr;
  for (const Ref<View>& sub : matrix->subviews())
    if (sub->tag() == mode) return dynamic_cast<Button*>(sub.get());
  return nullptr;
}

void ZCKPrintAccessoryViewController::selectModeButton() {
  for (int mode = 0; mode < PrintModeCount; ++mode)
    if (Button* button = buttonForPrintMode(mode))
      button->setState(mode == m_mode ? ControlStateValue::On : ControlStateValue::Off);
}

// Observers hear real changes only, but the buttons are set again even for the same mode, so a
// click on the current one leaves it on. The range is not checked: mode 3 would be stored, turn
// all three buttons off and have an empty name.
void ZCKPrintAccessoryViewController::setPrintMode(int mode) {
  if (mode != m_mode) {
    willChangeValueForKey(QStringLiteral("printMode"));
    m_mode = mode;
    didChangeValueForKey(QStringLiteral("printMode"));
  }
  selectModeButton();
}

void ZCKPrintAccessoryViewController::changePrintMode(Object* sender) {
  if (auto* button = dynamic_cast<Button*>(sender)) setPrintMode(int(button->tag()));
}

QString ZCKPrintAccessoryViewController::localizedNameForPrintMode() const {
  if (m_mode < 0 || m_mode >= PrintModeCount) return {};
  return Bundle::localizedString(QString::fromLatin1(PrintModeNames[m_mode]));
}

std::vector<std::pair<QString, QString>> ZCKPrintAccessoryViewController::localizedSummaryItems() const {
  return {{Bundle::localizedString(QStringLiteral("Print Mode")), localizedNameForPrintMode()}};
}

// Must match the key announced in setPrintMode, or the preview would not follow the mode.
QStringList ZCKPrintAccessoryViewController::keyPathsForValuesAffectingPreview() const {
  return {QStringLiteral("printMode")};
}

}  // namespace vg
