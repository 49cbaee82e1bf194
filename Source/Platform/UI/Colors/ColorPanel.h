// The shared colour panel: a floating panel with a hue and saturation picker, sliders
// and number fields for RGB, HSB, grey or CMYK, an opacity slider, a hexadecimal field
// and an eyedropper that samples our own windows. A colour the user picks goes to the
// active colour well, or else as "changeColor:" to the first responder, the panel
// being the sender. Text that is not a colour leaves the colour as it was and marks
// its field; numbers out of range are clamped.
#pragma once
#include <array>
#include <memory>

#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Panel.h"

namespace vg {

class Button;
class Color;
class ColorPanelPicker;
class ColorPanelSampler;
class SegmentedControl;
class Slider;
class TextField;
class View;

enum class ColorPanelMode { RGB = 0, HSB = 1, Grey = 2, CMYK = 3 };

// One slider and field row: its label and range.
struct ColorPanelChannel {
  const char* label;
  double maximum;
};

class ColorPanel : public PanelWindow {
  VG_OBJECT(ColorPanel, PanelWindow)

 public:
  static constexpr int MaxChannels = 4;
  using Channels = std::array<double, MaxChannels>;

  ColorPanel();
  ~ColorPanel() override;
  // The one panel, made on first use and kept for the run.
  static ColorPanel& shared();
  static bool sharedColorPanelExists();

  Color* color() const { return m_color.get(); }
  // Shows the colour without sending it anywhere; components are clamped to 0…1.
  void setColor(Color* color);
  bool showsAlpha() const { return m_showsAlpha; }
  void setShowsAlpha(bool shows);
  bool isContinuous() const { return m_continuous; }
  // A panel that is not continuous sends a slider's colour when the slider is let go.
  void setContinuous(bool continuous);
  ColorPanelMode mode() const { return m_mode; }
  void setMode(ColorPanelMode mode);

  // What every pick of the user comes to: the colour is shown and goes to the active
  // colour well, else "changeColor:" goes down the responder chain.
  void userChoseColor(Color* color);

  // The rows of a mode, and the colour's values in them (each within 0…maximum).
  static std::vector<ColorPanelChannel> channelsForMode(ColorPanelMode mode);
  static Channels channelValues(const Color& color, ColorPanelMode mode);
  static Ref<Color> colorFromChannels(ColorPanelMode mode, const Channels& values, double alpha);
  // "#RRGGBB", "RRGGBB" or "RGB"; none for anything else.
  static Ref<Color> colorFromHexString(const QString& text, double alpha);
  static QString hexStringForColor(const Color& color);

  // Controls, for the interface file's sake and for tests.
  SegmentedControl* modeControl() const { return m_modeControl.get(); }
  TextField* hexField() const { return m_hexField.get(); }
  TextField* componentField(int index) const;
  Slider* componentSlider(int index) const;
  TextField* opacityField() const { return m_opacityField.get(); }
  Slider* opacitySlider() const { return m_opacitySlider.get(); }
  Button* eyedropperButton() const { return m_eyedropper.get(); }
  ColorPanelPicker* picker() const { return m_picker.get(); }
  // Whether the field shows a refused entry.
  bool fieldIsMarked(const TextField* field) const;

  // The eyedropper: the next press on one of our windows takes the colour under it.
  void pickColorFromScreen(Object* sender);
  bool isSampling() const;
  void cancelSampling();

  // Closing lets the active colour well go.
  void close() override;

  static void describe(ClassBuilder<ColorPanel>& b);

 private:
  void build();
  void placeOnScreen();
  void showValues();
  void channelEdited(int index, const QString& text);
  void channelSlid(int index, double value);
  void opacityEdited(const QString& text);
  void hexEdited(const QString& text);
  void markField(TextField* field, bool marked);
  Channels currentChannels() const;
  friend class ColorPanelSampler;

  Ref<Color> m_color;
  ColorPanelMode m_mode = ColorPanelMode::RGB;
  bool m_showsAlpha = true;
  bool m_continuous = true;
  Ref<SegmentedControl> m_modeControl;
  Ref<ColorPanelPicker> m_picker;
  Ref<View> m_swatch;
  std::array<Ref<TextField>, MaxChannels> m_labels, m_fields;
  std::array<Ref<Slider>, MaxChannels> m_sliders;
  Ref<TextField> m_opacityLabel, m_opacityField, m_hexField;
  Ref<Slider> m_opacitySlider;
  Ref<Button> m_eyedropper;
  std::vector<const TextField*> m_marked;
  std::unique_ptr<ColorPanelSampler> m_sampler;
};

// The hue (across) and saturation (up) plane at the colour's brightness; a press and
// its drags pick from it.
class ColorPanelPicker : public View {
  VG_OBJECT(ColorPanelPicker, View)

 public:
  ColorPanelPicker() = default;
  static Ref<ColorPanelPicker> create(const Rect& frame, ColorPanel* panel);
  bool acceptsFirstMouse(Event*) const override { return true; }
  void mouseDown(Event& event) override;
  void drawRect(const Rect& dirtyRect) override;

 private:
  void pick(const Event& event);
  WeakRef<ColorPanel> m_panel;
};

}  // namespace vg
