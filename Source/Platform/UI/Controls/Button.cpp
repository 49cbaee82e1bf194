/*
 * Maps one button class with several types onto Qt's check box, radio, push and tool buttons. The
 * state lives in m_state, and updateWidget copies it with the title, image and style to the Qt
 * widget, so setters change a field and then call it. A click goes through performClick, which
 * moves the state, clears radio siblings and only then reports the user's action. Qt's own
 * toggling and radio grouping are overridden so that m_state alone decides what is shown.
 */
#include "Platform/UI/Controls/Button.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "Platform/Foundation/Bindings/SelectionMarkers.h"
#include "Platform/UI/Images/ImageConversion.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Menus/LiteralTitle.h"

namespace vg {

VG_DEFINE_CLASS(Button)

Button::~Button() = default;

Ref<Button> Button::create(const Rect& frame, ButtonType type, const QString& title) {
  auto button = make<Button>();
  // The type is set before initialisation because makeControlWidget picks the Qt class from it.
  button->m_type = type;
  button->m_title = title;
  button->initWithFrame(frame);
  return button;
}

namespace {
Ref<Button> made(ButtonType type, const QString& title, const QString& action, Object* target) {
  // A rough width from the character count, not measured text: "Done" gives 24 + 8 * 4 = 56.
  const double width = 24 + 8 * title.size();
  Ref<Button> button = Button::create(makeRect(0, 0, width, 24), type, title);
  button->setAction(action);
  button->setTarget(target);
  return button;
}
}  // namespace

Ref<Button> Button::buttonWithTitle(const QString& title, const QString& action, Object* target) {
  return made(ButtonType::MomentaryPush, title, action, target);
}
Ref<Button> Button::checkboxWithTitle(const QString& title, const QString& action, Object* target) {
  return made(ButtonType::Switch, title, action, target);
}
Ref<Button> Button::radioButtonWithTitle(const QString& title, const QString& action, Object* target) {
  return made(ButtonType::Radio, title, action, target);
}
Ref<Button> Button::buttonWithImage(RasterImage* image, const QString& action, Object* target) {
  Ref<Button> button = made(ButtonType::MomentaryPush, QString(), action, target);
  // Leaves 4 points on each side, so a 16 by 16 image gives a 24 by 24 button. Without an image
  // the frame stays at 24 by 24 from the empty title.
  if (image) button->setFrameSize(makeSize(image->size().width + 8, image->size().height + 8));
  button->setImage(image);
  button->setBordered(false);
  return button;
}

void Button::setTitle(const QString& title) {
  m_title = title;
  updateWidget();
}

void Button::setImagePosition(ImagePosition position) {
  m_imagePosition = position;
  updateWidget();
}

void Button::setImage(RasterImage* image) {
  m_image = Ref<RasterImage>(image);
  updateWidget();
}

void Button::setBordered(bool bordered) {
  m_bordered = bordered;
  updateWidget();
}

void Button::setState(ControlStateValue state) {
  // Mixed is accepted only where it is allowed; otherwise it becomes On before being stored.
  if (state == ControlStateValue::Mixed && !m_allowsMixed) state = ControlStateValue::On;
  m_state = state;
  storeValue(Value(int(state)));
  updateWidget();
}

// Sets m_state directly because setState would turn Mixed into On where mixed is not allowed, and
// would store the result. The multiple values marker shows as Mixed, other markers as Off.
void Button::showMarkerForBinding(const QString& binding, const Value& marker, const Value& placeholder) {
  if (binding != ValueBinding) return Control::showMarkerForBinding(binding, marker, placeholder);
  // Shown only: a marker is no value to write back.
  m_state = marker.isIdenticalTo(multipleValuesMarker()) ? ControlStateValue::Mixed : ControlStateValue::Off;
  updateWidget();
}

void Button::setObjectValue(const Value& value) {
  const int v = value.toInt();
  // The sign decides: -1 is Mixed, 0 is Off and 5 is On. setState then turns Mixed into On if
  // mixed is not allowed.
  setState(v < 0 ? ControlStateValue::Mixed : v > 0 ? ControlStateValue::On : ControlStateValue::Off);
}

void Button::setKeyEquivalent(const QString& key) {
  m_keyEquivalent = key;
  updateWidget();
}

// With mixed allowed the clicks run Off, On, Mixed, Off; without it, Off, On, Off. A push button
// keeps its state, and a radio button can only be turned on by a click.
ControlStateValue Button::nextState() const {
  switch (m_type) {
    case ButtonType::MomentaryPush: return m_state;
    case ButtonType::Radio: return ControlStateValue::On;
    case ButtonType::PushOnPushOff:
    case ButtonType::Switch:
      if (m_state == ControlStateValue::Off) return ControlStateValue::On;
      // A mixed state shown for a multiple selection turns every selected object on.
      if (m_state == ControlStateValue::Mixed && !m_allowsMixed) return ControlStateValue::On;
      if (m_state == ControlStateValue::On && m_allowsMixed) return ControlStateValue::Mixed;
      return ControlStateValue::Off;
  }
  return m_state;
}

// A radio group is the radio buttons with the same superview and the same action, so two groups in
// one view need different actions. Siblings go through setState, which stores their Off value too.
void Button::turnOffRadioSiblings() {
  if (m_type != ButtonType::Radio || !superview()) return;
  for (const Ref<View>& sibling : superview()->subviews()) {
    auto* other = dynamic_cast<Button*>(sibling.get());
    if (other && other != this && other->m_type == ButtonType::Radio && other->action() == action())
      other->setState(ControlStateValue::Off);
  }
}

void Button::performClick(Object*) {
  if (!isEnabled()) return;
  // The action may drop the last outside reference to the button, so it is held until the call
  // ends.
  Ref<Button> hold(this);
  setState(nextState());
  // The whole group is settled before userActed, so handlers read the final states.
  turnOffRadioSiblings();
  userActed();
}

QWidget* Button::makeControlWidget() {
  QAbstractButton* button = nullptr;
  switch (m_type) {
    case ButtonType::Switch: button = new QCheckBox(); break;
    case ButtonType::Radio: button = new QRadioButton(); break;
    case ButtonType::MomentaryPush:
    case ButtonType::PushOnPushOff:
      // The class is chosen from the image and border at the moment the widget is made.
      if (m_image && !m_bordered) {
        button = new QToolButton();
      } else {
        button = new QPushButton();
      }
      break;
  }
  // Keyboard focus comes by Tab only, so a click does not take it from a text field.
  button->setFocusPolicy(Qt::TabFocus);
  // The button's own toggling is replaced by ours, so the state moves as the Part's does.
  QObject::connect(button, &QAbstractButton::clicked, [this] { performClick(); });
  return button;
}

void Button::updateWidget() {
  auto* button = static_cast<QAbstractButton*>(controlWidget());
  // Setters may run before the widget exists; the fields then keep the values.
  if (!button) return;
  button->setText(literalTitle(m_title));
  button->setIcon(iconFromImage(m_image.get()));
  if (m_image) button->setIconSize(QSize(int(m_image->size().width), int(m_image->size().height)));
  // Qt's buttons draw the icon before the text in the layout direction: right to left
  // puts it after the title.
  if (m_imagePosition == ImagePosition::Right) button->setLayoutDirection(Qt::RightToLeft);
  else button->unsetLayoutDirection();
  const bool checkable = m_type != ButtonType::MomentaryPush;
  button->setCheckable(checkable);
  if (auto* check = dynamic_cast<QCheckBox*>(button)) {
    // A Mixed state needs the third state even where clicks cannot reach it, as when a marker for
    // multiple values is shown.
    check->setTristate(m_allowsMixed || m_state == ControlStateValue::Mixed);
    check->setCheckState(m_state == ControlStateValue::Mixed ? Qt::PartiallyChecked
                         : m_state == ControlStateValue::On  ? Qt::Checked
                                                             : Qt::Unchecked);
  } else {
    // Qt would otherwise group radio buttons by parent widget and refuse to uncheck the checked
    // one, which turnOffRadioSiblings relies on.
    if (auto* radio = dynamic_cast<QRadioButton*>(button)) radio->setAutoExclusive(false);
    // Only a check box draws Mixed; other checkable buttons appear unchecked in that state.
    button->setChecked(checkable && m_state == ControlStateValue::On);
  }
  if (auto* push = dynamic_cast<QPushButton*>(button)) {
    push->setFlat(!m_bordered);
    // Return is the one key equivalent reflected here, as Qt's default button.
    push->setDefault(m_keyEquivalent == QLatin1String("\r"));
  }
  if (auto* tool = dynamic_cast<QToolButton*>(button)) tool->setAutoRaise(!m_bordered);
}

}  // namespace vg
