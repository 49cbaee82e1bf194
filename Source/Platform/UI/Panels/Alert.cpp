/*
 * Shows a message and buttons in a panel, modally or as a sheet, and answers with the code of the
 * button chosen. layout builds the content from the current properties when window() is first
 * called. Adding a button asks for a new layout, but the text and view setters do not, so set
 * those before the window is first used or call layout again. Clicks, Return and Escape meet in
 * buttonChosen, which ends the sheet or the modal run.
 */
#include "Platform/UI/Panels/Alert.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Error.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Windows/ModalSession.h"
#include "Platform/UI/Windows/Panel.h"

namespace vg {

VG_DEFINE_CLASS(Alert)

namespace {

constexpr double AlertWidth = 420, Margin = 20, Gap = 10, ButtonHeight = 28;

// The alert's content: Return and Escape go to the alert.
class AlertContentView : public View {
 public:
  explicit AlertContentView(Alert* alert) : m_alert(alert) {}
  bool acceptsFirstResponder() const override { return true; }
  void keyDown(Event& event) override {
    Ref<Alert> alert = m_alert.lock();
    // Keys the alert does not take go on to the usual view handling.
    if (!alert || !alert->handleKey(event.characters())) View::keyDown(event);
  }

 private:
  // Weak, because the alert owns the window that holds this view, and a strong reference would
  // close a cycle.
  WeakRef<Alert> m_alert;
};

}  // namespace

Ref<Alert> Alert::alertWithError(Error* error) {
  auto alert = make<Alert>();
  // A null error still gives an alert, with no text and the OK button.
  if (error) {
    alert->setMessageText(error->localizedDescription());
    alert->setInformativeText(error->userInfo()->get(LocalizedFailureReasonErrorKey).string());
  }
  alert->addButtonWithTitle(Bundle::localizedString(QStringLiteral("OK")));
  return alert;
}

Alert::~Alert() {
  if (m_window && !m_window->isClosed()) m_window->close();
}

Button* Alert::addButtonWithTitle(const QString& title) {
  Ref<Button> button = Button::buttonWithTitle(title, QString());
  const int index = int(m_buttons.size());
  // The alert owns the button, so a strong reference in the observer would keep both alive. The
  // index is fixed here: the third button added answers AlertFirstButtonReturn + 2.
  WeakRef<Alert> weak(this);
  button->addUserChangeObserver([weak, index](Control&) {
    if (Ref<Alert> alert = weak.lock()) alert->buttonChosen(index);
  });
  if (index == 0) button->setKeyEquivalent(QStringLiteral("\r"));
  m_buttons.push_back(button);
  m_laidOut = false;
  return button.get();
}

// Created on first request, so a caller can set or read the checkbox whether or not it is shown.
Button* Alert::suppressionButton() {
  if (!m_suppression) m_suppression = Button::checkboxWithTitle(QStringLiteral("Do not show this message again"), QString());
  return m_suppression.get();
}

PanelWindow* Alert::window() {
  if (!m_laidOut) layout();
  return m_window.get();
}

void Alert::layout() {
  // Must come before m_laidOut is set at the end, since adding a button clears it.
  if (m_buttons.empty()) addButtonWithTitle(QStringLiteral("OK"));
  const double textWidth = AlertWidth - 2 * Margin;
  std::vector<Ref<View>> column;  // top to bottom
  Ref<TextField> message = TextField::wrappingLabelWithString(m_message, textWidth);
  column.push_back(message);
  if (!m_informative.isEmpty()) column.push_back(TextField::wrappingLabelWithString(m_informative, textWidth));
  if (m_accessory) column.push_back(m_accessory);
  if (m_showsSuppression) column.push_back(Ref<View>(suppressionButton()));

  // The fixed part is 20 + 28 + 20 = 68. A message 20 high and informative text 40 high add 30 and
  // 50, which makes 148.
  double height = Margin + ButtonHeight + Margin;
  for (const Ref<View>& v : column) height += v->frame().size.height + Gap;
  if (!m_window) m_window = PanelWindow::create(makeRect(0, 0, AlertWidth, height), WindowStyleTitled);
  m_window->setFloatingPanel(false);
  m_window->setHidesOnDeactivate(false);
  m_window->setTitle(m_message);
  m_window->setContentSize(makeSize(AlertWidth, height));
  auto content = make<AlertContentView>(this);
  content->initWithFrame(makeRect(0, 0, AlertWidth, height));
  // y rises from the bottom, so the column is placed downwards from the top margin. At height 148
  // the message lands at 108 and the informative text at 58, a gap of 10 above the buttons, whose
  // tops are at 48.
  double y = height - Margin;
  for (const Ref<View>& v : column) {
    y -= v->frame().size.height;
    v->setFrameOrigin(makePoint(Margin, y));
    content->addSubview(v.get());
    y -= Gap;
  }
  // Buttons from the right: the first (default) rightmost.
  double x = AlertWidth - Margin;
  // x starts at 400, so with two buttons 80 wide the first is placed at 320 and the second at 230.
  for (const Ref<Button>& button : m_buttons) {
    const double width = std::max(80.0, button->frame().size.width);
    x -= width;
    button->setFrame(makeRect(x, Margin, width, ButtonHeight));
    content->addSubview(button.get());
    x -= Gap;
  }
  m_window->setContentView(content.get());
  // The content view turns Return and Escape into button choices, so it must have the focus.
  m_window->makeFirstResponder(content.get());
  m_laidOut = true;
}

ModalResponse Alert::runModal() {
  // Keeps the alert alive if its other owners let go during the modal run.
  Ref<Alert> hold(this);
  return runModalForWindow(window());
}

void Alert::beginSheetModalForWindow(Window* parent, ModalCompletion completion) {
  // Noted before the sheet begins, because buttonChosen finds the sheet to end through it.
  m_sheetParent = WeakRef<Window>(parent);
  beginSheet(parent, window(), std::move(completion));
  m_window->makeFirstResponder(m_window->contentView());
}

void Alert::buttonChosen(int index) {
  // Ending the sheet or the run may release the alert's last other reference.
  Ref<Alert> hold(this);
  const ModalResponse code = AlertFirstButtonReturn + index;
  // Checks that the window is still a sheet of this parent; otherwise the choice is treated as one
  // from a modal run.
  if (Ref<Window> parent = m_sheetParent.lock(); parent && sheetParent(m_window.get()) == parent.get()) {
    endSheet(parent.get(), m_window.get(), code);
    m_sheetParent = WeakRef<Window>();
    return;
  }
  // Stops the run only if this alert's window is the modal one, so a late click cannot end another
  // window's run.
  if (modalWindow() == m_window.get()) stopModalWithCode(code);
}

bool Alert::handleKey(const QString& characters) {
  if (characters == QLatin1String("\r") || characters == QString(QChar(0x03))) {
    buttonChosen(0);
    return true;
  }
  if (characters == QString(QChar(0x1B))) {
    // Escape needs a button titled exactly "Cancel"; without one the answer is false and the key
    // is passed on.
    for (size_t i = 0; i < m_buttons.size(); ++i)
      if (m_buttons[i]->title() == QLatin1String("Cancel")) {
        buttonChosen(int(i));
        return true;
      }
  }
  return false;
}

}  // namespace vg
