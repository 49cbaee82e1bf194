// Buttons: push, toggle, checkbox, radio and image buttons. The value is the state
// (off, on, mixed); radio buttons with the same action in one superview exclude each other.
#pragma once
#include "Platform/UI/Controls/Control.h"
#include "Platform/UI/Menus/MenuItem.h"

namespace vg {

class RasterImage;

enum class ButtonType { MomentaryPush, PushOnPushOff, Switch, Radio };
// Where a button's image sits beside its title.
enum class ImagePosition { Left, Right };

class Button : public Control {
  VG_OBJECT(Button, Control)

 public:
  Button() = default;
  ~Button() override;
  static Ref<Button> create(const Rect& frame, ButtonType type, const QString& title = QString());
  static Ref<Button> buttonWithTitle(const QString& title, const QString& action, Object* target = nullptr);
  static Ref<Button> checkboxWithTitle(const QString& title, const QString& action, Object* target = nullptr);
  static Ref<Button> radioButtonWithTitle(const QString& title, const QString& action, Object* target = nullptr);
  static Ref<Button> buttonWithImage(RasterImage* image, const QString& action, Object* target = nullptr);

  // The type is fixed when the widget is made.
  ButtonType buttonType() const { return m_type; }
  const QString& title() const { return m_title; }
  void setTitle(const QString& title);
  RasterImage* image() const { return m_image.get(); }
  void setImage(RasterImage* image);
  ImagePosition imagePosition() const { return m_imagePosition; }
  void setImagePosition(ImagePosition position);
  bool isBordered() const { return m_bordered; }
  void setBordered(bool bordered);
  ControlStateValue state() const { return m_state; }
  void setState(ControlStateValue state);
  bool allowsMixedState() const { return m_allowsMixed; }
  void setAllowsMixedState(bool allows) { m_allowsMixed = allows; }
  // "\r" makes the default button of its window.
  const QString& keyEquivalent() const { return m_keyEquivalent; }
  void setKeyEquivalent(const QString& key);

  Value objectValue() const override { return Value(int(m_state)); }
  void setObjectValue(const Value& value) override;
  // A multiple-values marker shows the mixed state; other markers show off.
  void showMarkerForBinding(const QString& binding, const Value& marker, const Value& placeholder) override;

  // What a click does: the state moves on, the observers hear of it and the action goes.
  void performClick(Object* sender = nullptr);

 protected:
  QWidget* makeControlWidget() override;
  void updateWidget() override;

 private:
  ControlStateValue nextState() const;
  void turnOffRadioSiblings();

  ButtonType m_type = ButtonType::MomentaryPush;
  QString m_title;
  Ref<RasterImage> m_image;
  bool m_bordered = true;
  ImagePosition m_imagePosition = ImagePosition::Left;
  bool m_allowsMixed = false;
  ControlStateValue m_state = ControlStateValue::Off;
  QString m_keyEquivalent;
};

}  // namespace vg
