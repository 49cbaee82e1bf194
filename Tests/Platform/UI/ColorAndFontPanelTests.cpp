// The shared colour and font panels: colours in each mode's numbers, what the fields
// refuse and clamp, where a picked colour goes (the active well, else "changeColor:" to
// the first responder), the eyedropper over our own window, the toolbar's actions that
// show the panels, and the font panel's "changeFont:" with its conversions.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Colors/ColorWell.h"
#include "Platform/UI/Controls/Slider.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Colors/ColorPanel.h"
#include "Platform/UI/Panels/FontPanel.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

// A view that takes the panels' actions, as a text view would.
class PanelClient : public View, public FontPanelValidation {
  VG_OBJECT(PanelClient, View)
 public:
  std::vector<Ref<Color>> colors;
  std::vector<Ref<Font>> fonts;
  unsigned modes = FontPanelStandardModesMask;
  Ref<Font> font = Font::fontWithFamilyFaceSize(QStringLiteral("DejaVu Sans"), QString(), 12);
  bool acceptsFirstResponder() const override { return true; }
  void changeColor(Object* sender) {
    if (auto* panel = dynamic_cast<ColorPanel*>(sender)) colors.push_back(Ref<Color>(panel->color()));
  }
  void changeFont(Object* sender) {
    if (auto* panel = dynamic_cast<FontPanel*>(sender)) fonts.push_back(panel->convertFont(*font));
  }
  unsigned validModesForFontPanel() const override { return modes; }
  template <class B>
  static void describe(B& b) {
    b.action("changeColor:", &PanelClient::changeColor);
    b.action("changeFont:", &PanelClient::changeFont);
  }
};
VG_DEFINE_CLASS(PanelClient)

// A view painted in one colour, for the eyedropper.
class PaintedView : public View {
 public:
  RGBAColor color{0, 0, 0, 1};
  void drawRect(const Rect&) override {
    GraphicsContext* g = GraphicsContext::current();
    g->setFillColor(color);
    g->fillRect(bounds());
  }
};

// Holds a colour as a model would.
class TintHolder : public Object {
  VG_OBJECT(TintHolder, Object)
 public:
  Ref<Color> tint;
  int writes = 0;
  Ref<Color> getTint() const { return tint; }
  void setTint(Ref<Color> c) {
    ++writes;
    setAndNotify(tint, std::move(c), QStringLiteral("tint"));
  }
  static void describe(ClassBuilder<TintHolder>& b) { b.property("tint", &TintHolder::getTint, &TintHolder::setTint); }
};
VG_DEFINE_CLASS(TintHolder)

namespace {

void expectRGB(const Color* color, double r, double g, double b, double alpha = 1) {
  ASSERT_TRUE(color);
  const RGBAColor c = color->rgba();
  EXPECT_NEAR(c.red, r, 0.01);
  EXPECT_NEAR(c.green, g, 0.01);
  EXPECT_NEAR(c.blue, b, 0.01);
  EXPECT_NEAR(c.alpha, alpha, 0.01);
}

void type(TextField* field, const QString& text) {
  field->userTyped(text);
  field->endEditing();
}

struct ClientWindow {
  Ref<Window> window = Window::create(makeRect(100, 100, 200, 120), WindowStyleTitled);
  Ref<PanelClient> client = make<PanelClient>();
  ClientWindow() {
    client->initWithFrame(makeRect(0, 0, 200, 120));
    window->contentView()->addSubview(client.get());
    window->makeKeyAndOrderFront();
    window->makeFirstResponder(client.get());
  }
  ~ClientWindow() { window->close(); }
};

TEST(ColorPanel, ModesShowTheColoursNumbersAndMakeColoursFromThem) {
  const Ref<Color> orange = Color::calibratedRGB(1, 0.5, 0);
  const ColorPanel::Channels rgb = ColorPanel::channelValues(*orange, ColorPanelMode::RGB);
  EXPECT_NEAR(rgb[0], 255, 0.5);
  EXPECT_NEAR(rgb[1], 127.5, 0.6);
  EXPECT_NEAR(rgb[2], 0, 0.5);
  const ColorPanel::Channels hsb = ColorPanel::channelValues(*orange, ColorPanelMode::HSB);
  EXPECT_NEAR(hsb[0], 30, 0.5);
  EXPECT_NEAR(hsb[1], 100, 0.5);
  EXPECT_NEAR(hsb[2], 100, 0.5);
  const ColorPanel::Channels cmyk = ColorPanel::channelValues(*orange, ColorPanelMode::CMYK);
  EXPECT_NEAR(cmyk[1], 50, 0.6);
  EXPECT_NEAR(cmyk[2], 100, 0.5);
  EXPECT_NEAR(ColorPanel::channelValues(*Color::calibratedWhite(0.25), ColorPanelMode::Grey)[0], 25, 0.01);

  expectRGB(ColorPanel::colorFromChannels(ColorPanelMode::HSB, {120, 100, 50, 0}, 1).get(), 0, 0.5, 0);
  Ref<Color> grey = ColorPanel::colorFromChannels(ColorPanelMode::Grey, {40, 0, 0, 0}, 0.5);
  EXPECT_EQ(grey->colorSpaceModel(), ColorSpaceModel::Monochrome);
  EXPECT_NEAR(grey->component(0), 0.4, 1e-9);
  EXPECT_EQ(ColorPanel::colorFromChannels(ColorPanelMode::CMYK, {0, 0, 0, 100}, 1)->colorSpaceModel(),
            ColorSpaceModel::CMYK);
  // Out of range is clamped, never stored as it came.
  Ref<Color> clamped = ColorPanel::colorFromChannels(ColorPanelMode::RGB, {300, -20, 127.5, 0}, 7);
  for (double c : clamped->components()) {
    EXPECT_GE(c, 0);
    EXPECT_LE(c, 1);
  }
  expectRGB(clamped.get(), 1, 0, 0.5);

  // Hexadecimal forms.
  expectRGB(ColorPanel::colorFromHexString(QStringLiteral("#FF8000"), 1).get(), 1, 128 / 255.0, 0);
  expectRGB(ColorPanel::colorFromHexString(QStringLiteral(" 0f0 "), 1).get(), 0, 1, 0);
  for (const char* bad : {"", "#", "12345", "#1234567", "GG0000", "red", "#12 345"})
    EXPECT_FALSE(ColorPanel::colorFromHexString(QString::fromLatin1(bad), 1)) << bad;
  EXPECT_EQ(ColorPanel::hexStringForColor(*Color::calibratedRGB(1, 128 / 255.0, 0)), QStringLiteral("#FF8000"));
}

TEST(ColorPanel, FieldsRefuseWhatIsNotAColourAndClampNumbers) {
  ClientWindow w;
  ColorPanel& panel = ColorPanel::shared();
  panel.setMode(ColorPanelMode::RGB);
  panel.setColor(Color::calibratedRGB(0.2, 0.4, 0.6).get());
  w.client->colors.clear();

  // Not a colour: the colour stays, the field is marked, nothing is sent.
  type(panel.hexField(), QStringLiteral("not a colour"));
  EXPECT_TRUE(panel.fieldIsMarked(panel.hexField()));
  // The mark shows: a red frame that the field's own update does not wipe.
  ASSERT_TRUE(panel.hexField()->widget());
  EXPECT_TRUE(panel.hexField()->widget()->styleSheet().contains(QStringLiteral("border")));
  expectRGB(panel.color(), 0.2, 0.4, 0.6);
  type(panel.componentField(0), QStringLiteral("lots"));
  EXPECT_TRUE(panel.fieldIsMarked(panel.componentField(0)));
  type(panel.opacityField(), QStringLiteral("nan"));
  EXPECT_TRUE(panel.fieldIsMarked(panel.opacityField()));
  expectRGB(panel.color(), 0.2, 0.4, 0.6);
  EXPECT_TRUE(w.client->colors.empty());

  // Numbers beyond the range are clamped; the field shows the clamped number.
  type(panel.componentField(0), QStringLiteral("300"));
  EXPECT_FALSE(panel.fieldIsMarked(panel.componentField(0)));
  expectRGB(panel.color(), 1, 0.4, 0.6);
  EXPECT_EQ(panel.componentField(0)->stringValue(), QStringLiteral("255"));
  type(panel.componentField(2), QStringLiteral("-4"));
  expectRGB(panel.color(), 1, 0.4, 0);
  type(panel.opacityField(), QStringLiteral("150"));
  EXPECT_NEAR(panel.color()->alpha(), 1, 1e-9);
  type(panel.opacityField(), QStringLiteral("25"));
  EXPECT_NEAR(panel.color()->alpha(), 0.25, 1e-9);
  // A good hexadecimal entry keeps the opacity and clears the mark.
  type(panel.hexField(), QStringLiteral("#00FF00"));
  EXPECT_FALSE(panel.fieldIsMarked(panel.hexField()));
  EXPECT_TRUE(panel.hexField()->widget()->styleSheet().isEmpty());
  expectRGB(panel.color(), 0, 1, 0, 0.25);
  // Each accepted entry went to the first responder as "changeColor:".
  ASSERT_EQ(w.client->colors.size(), 5u);
  expectRGB(w.client->colors.back().get(), 0, 1, 0, 0.25);

  // HSB mode: the slider of hue sets a colour of that hue.
  panel.setMode(ColorPanelMode::HSB);
  panel.componentSlider(0)->userMovedTo(240, true);
  expectRGB(panel.color(), 0, 0, 1, 0.25);
  // Not continuous: a slider's colour goes out only when it is let go.
  panel.setContinuous(false);
  const size_t sent = w.client->colors.size();
  panel.componentSlider(0)->userMovedTo(120, false);
  EXPECT_EQ(w.client->colors.size(), sent);
  panel.componentSlider(0)->userMovedTo(120, true);
  EXPECT_EQ(w.client->colors.size(), sent + 1);
  expectRGB(panel.color(), 0, 1, 0, 0.25);
  panel.setContinuous(true);
  // A colour from elsewhere is clamped before it is shown.
  Ref<Color> wild = Color::withColorSpace(ColorSpace::genericRGB(), {2.0, -1.0, 0.5, 3.0});
  panel.setColor(wild.get());
  for (double c : panel.color()->components()) EXPECT_TRUE(c >= 0 && c <= 1);
  panel.setMode(ColorPanelMode::RGB);
}

TEST(ColorPanel, PickedColoursGoToTheActiveWellAndItsBinding) {
  ClientWindow w;
  auto holder = make<TintHolder>();
  Ref<ColorWell> well = ColorWell::create(makeRect(10, 10, 40, 24));
  w.window->contentView()->addSubview(well.get());
  well->bind(ColorBinding, holder.get(), QStringLiteral("tint"));
  well->activate(true);
  ColorPanel& panel = ColorPanel::shared();
  EXPECT_TRUE(panel.isVisible());
  w.client->colors.clear();
  type(panel.hexField(), QStringLiteral("#3366CC"));
  expectRGB(well->color(), 0.2, 0.4, 0.8);
  expectRGB(holder->tint.get(), 0.2, 0.4, 0.8);
  EXPECT_EQ(holder->writes, 1);
  EXPECT_TRUE(w.client->colors.empty());
  // Closing the panel lets the well go: picks go to the first responder again.
  panel.close();
  EXPECT_FALSE(well->isActive());
  type(panel.hexField(), QStringLiteral("#000000"));
  EXPECT_EQ(holder->writes, 1);
  EXPECT_EQ(w.client->colors.size(), 1u);
  well->unbindAll();
}

TEST(ColorPanel, EyedropperTakesTheColourUnderAPressOnOurWindow) {
  ClientWindow w;
  auto painted = make<PaintedView>();
  painted->color = {0.8, 0.1, 0.3, 1};
  painted->initWithFrame(makeRect(0, 0, 100, 120));
  w.window->contentView()->addSubview(painted.get());
  w.window->display();
  ColorPanel& panel = ColorPanel::shared();
  panel.setColor(Color::calibratedRGB(0, 0, 0, 0.5).get());
  w.client->colors.clear();
  ASSERT_TRUE(panel.eyedropperButton());
  panel.eyedropperButton()->performClick();
  ASSERT_TRUE(panel.isSampling());
  QTest::mouseClick(painted->widget(), Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_FALSE(panel.isSampling());
  expectRGB(panel.color(), 0.8, 0.1, 0.3, 0.5);
  ASSERT_EQ(w.client->colors.size(), 1u);
  // Escape gives up without a pick.
  panel.pickColorFromScreen(nullptr);
  QTest::keyClick(w.window->widget(), Qt::Key_Escape);
  EXPECT_FALSE(panel.isSampling());
  EXPECT_EQ(w.client->colors.size(), 1u);
}

TEST(ColorPanel, ToolbarActionsOrderThePanelsFront) {
  Application& app = Application::shared();
  EXPECT_TRUE(app.sendAction(QStringLiteral("orderFrontColorPanel:"), nullptr, nullptr));
  EXPECT_TRUE(ColorPanel::shared().isVisible());
  ColorPanel::shared().close();
  EXPECT_TRUE(app.sendAction(QStringLiteral("orderFrontFontPanel:"), nullptr, nullptr));
  EXPECT_TRUE(FontPanel::shared().isVisible());
  FontPanel::shared().close();
}

TEST(FontPanel, ChoicesSendChangeFontAndConvertTheReceiversFonts) {
  ClientWindow w;
  FontPanel& panel = FontPanel::shared();
  ASSERT_TRUE(panel.families().contains(QStringLiteral("DejaVu Sans")));
  panel.setPanelFont(w.client->font.get());
  EXPECT_EQ(panel.selectedFamily(), QStringLiteral("DejaVu Sans"));
  EXPECT_TRUE(panel.facesOfSelectedFamily().contains(QStringLiteral("Bold")));

  // Bigger and Smaller are size steps of one point.
  panel.biggerButton()->performClick();
  ASSERT_EQ(w.client->fonts.size(), 1u);
  EXPECT_DOUBLE_EQ(w.client->fonts.back()->pointSize(), 13);
  panel.smallerButton()->performClick();
  EXPECT_DOUBLE_EQ(w.client->fonts.back()->pointSize(), 11);
  EXPECT_EQ(panel.currentFontAction(), FontAction::NoFontChange);

  // A face chosen in the panel changes the face only.
  panel.userChoseFace(QStringLiteral("Bold"));
  ASSERT_EQ(w.client->fonts.size(), 3u);
  EXPECT_TRUE(w.client->fonts.back()->isBold());
  EXPECT_DOUBLE_EQ(w.client->fonts.back()->pointSize(), 12);
  // A size: typed text that is not a size is refused and marked; a huge one is clamped.
  type(panel.sizeField(), QStringLiteral("big"));
  EXPECT_TRUE(panel.sizeFieldIsMarked());
  EXPECT_EQ(w.client->fonts.size(), 3u);
  type(panel.sizeField(), QStringLiteral("5000"));
  EXPECT_FALSE(panel.sizeFieldIsMarked());
  ASSERT_EQ(w.client->fonts.size(), 4u);
  EXPECT_DOUBLE_EQ(w.client->fonts.back()->pointSize(), 1000);
  EXPECT_EQ(w.client->fonts.back()->familyName(), QStringLiteral("DejaVu Sans"));
  EXPECT_FALSE(w.client->fonts.back()->isBold());

  // The first responder says which parts apply.
  w.client->modes = FontPanelSizeModeMask;
  panel.updateEnabledModes();
  EXPECT_TRUE(panel.sizeField()->isEnabled());
  EXPECT_TRUE(panel.biggerButton()->isEnabled());
  w.client->modes = FontPanelFaceModeMask;
  panel.updateEnabledModes();
  EXPECT_FALSE(panel.biggerButton()->isEnabled());
  w.client->modes = FontPanelStandardModesMask;
  panel.updateEnabledModes();
}

}  // namespace
}  // namespace vg
