/*
 * Runs the shared colour panel: channel sliders and fields, opacity, hex entry, a hue and
 * saturation plane, and an eyedropper. m_color is the one state the controls reflect; showValues
 * rewrites them from it. The user's changes are turned into a colour and meet in userChoseColor,
 * which stores and shows it, then gives it to the active colour well or, without one, sends an
 * action. setColor does the storing and showing alone, without telling anyone.
 */
#include "Platform/UI/Colors/ColorPanel.h"

#include <QApplication>
#include <QColor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Colors/ColorWell.h"
#include "Platform/UI/Images/ImageConversion.h"
#include "Platform/UI/Controls/SegmentedControl.h"
#include "Platform/UI/Controls/Slider.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Screens/Screen.h"

namespace vg {

VG_DEFINE_CLASS(ColorPanel)
VG_DEFINE_CLASS(ColorPanelPicker)

namespace {

// Infinity becomes 0 like NaN, not 1.
double clamp01(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

// Reads a number the user typed; none for anything that is not a finite number.
std::optional<double> parseNumber(const QString& text) {
  // The plain form with a decimal point is tried first, then the user's locale: where the comma is
  // the decimal sign, 12,5 fails the first reading and gives 12.5 in the second.
  bool ok = false;
  double v = text.trimmed().toDouble(&ok);
  if (!ok) v = QLocale().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

QString numberText(double v) {
  // 254.98 shows as 255 and 127.5 as 127.5; the decimal is dropped when the rounded value is
  // whole.
  const double tenths = std::round(v * 10) / 10;
  return QString::number(tenths, 'f', tenths == std::round(tenths) ? 0 : 1);
}

// A colour with every component (alpha too) inside 0…1; catalogue colours stay.
Ref<Color> clampedColor(Color* color) {
  // Null becomes white, so m_color can be dereferenced without a test elsewhere.
  if (!color) return Color::white();
  if (color->isCatalogColor()) return Ref<Color>(color);
  std::vector<double> c = color->components();
  bool changed = false;
  for (double& v : c) {
    const double k = clamp01(v);
    changed = changed || k != v;
    v = k;
  }
  // An in-range colour is returned as the same object, keeping its identity and colour space.
  return changed ? Color::withColorSpace(color->colorSpace(), c) : Ref<Color>(color);
}

QColor qtColor(const Color& color) {
  const RGBAColor c = color.rgba();
  return QColor::fromRgbF(float(clamp01(c.red)), float(clamp01(c.green)), float(clamp01(c.blue)),
                          float(clamp01(c.alpha)));
}

// The panel's swatch: the colour over a chequer, so that its opacity shows.
class ColorPanelSwatch : public View {
 public:
  // Weak, since the panel itself holds the swatch.
  WeakRef<ColorPanel> panel;
  void drawRect(const Rect&) override {
    GraphicsContext* g = GraphicsContext::current();
    Ref<ColorPanel> p = panel.lock();
    if (!g || !p) return;
    const Rect b = bounds();
    g->setFillColor({1, 1, 1, 1});
    g->fillRect(b);
    g->setFillColor({0.75, 0.75, 0.75, 1});
    // Squares of 6 on a pitch of 12; odd rows start at 6, so the row at y = 6 fills what the row
    // at y = 0 leaves white.
    for (double y = 0; y < b.size.height; y += 6)
      for (double x = int(y / 6) % 2 ? 6 : 0; x < b.size.width; x += 12) g->fillRect(makeRect(x, y, 6, 6));
    if (p->color()) g->setFillColor(p->color()->rgba()), g->fillRect(b);
    g->setLineWidth(1);
    g->setStrokeColor({0.4, 0.4, 0.4, 1});
    // The half-unit inset keeps the whole width of the line inside the bounds.
    g->strokeRect(makeRect(0.5, 0.5, b.size.width - 1, b.size.height - 1));
  }
};

}  // namespace

// The eyedropper: watches the application's input for one press, and takes the
// colour of the pixel under it in the window that got it; Escape gives up.
class ColorPanelSampler : public QObject {
 public:
  explicit ColorPanelSampler(ColorPanel* panel) : m_panel(panel) {
    // A filter on the application object sees events before their receivers, whichever window they
    // are for.
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::CrossCursor);
  }
  // Undoes both steps of the constructor, so destroying the sampler is all it takes to end
  // sampling on any path.
  ~ColorPanelSampler() override {
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      finish(nullptr);
      return true;
    }
    // Swallowed for widgets while sampling, so only a press picks. Events for other objects pass
    // on.
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick)
      return object->isWidgetType();
    // Qt gives a mouse event to the native window object before the widget; letting that one
    // through is what brings the press to a widget.
    if (event->type() != QEvent::MouseButtonPress || !object->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(object);
    QWidget* window = widget->window();
    // The press may belong to a child widget, so it is mapped to the top-level window that is
    // grabbed below.
    const QPoint at = window->mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    Ref<Color> sampled;
    // A press can reach a widget from outside its window, for instance during a mouse grab;
    // sampling then ends without a colour.
    if (window->rect().contains(at)) {
      // grab renders the window's own widgets, so this reads the application's drawing rather than
      // the screen.
      const QImage pixel = window->grab(QRect(at, QSize(1, 1))).toImage();
      if (!pixel.isNull()) {
        const QColor c = pixel.pixelColor(0, 0);
        sampled = Color::calibratedRGB(c.redF(), c.greenF(), c.blueF(), 1);
      }
    }
    // This object is deleted inside finish, so no member may be used after it.
    finish(sampled);
    return true;
  }

 private:
  void finish(const Ref<Color>& color) {
    // Copied to a local because the reset below destroys this object and m_panel with it. The
    // color argument refers to a caller's value, not a member, and so outlives it.
    ColorPanel* panel = m_panel;
    Ref<ColorPanel> hold(panel);
    // A sampled pixel is opaque; the panel's present opacity is carried over to it.
    const double alpha = panel->color() ? panel->color()->alpha() : 1;
    // Ends the sampling (and deletes this object) before the colour goes out.
    panel->m_sampler.reset();
    if (color) panel->userChoseColor(color->colorWithAlphaComponent(alpha).get());
  }
  // A plain pointer is enough because the panel owns the sampler through m_sampler.
  ColorPanel* m_panel;
};

ColorPanel::ColorPanel() { m_color = Color::white(); }

// ColorPanelSampler is a complete type at this point, which deleting one through a std::unique_ptr
// requires.
ColorPanel::~ColorPanel() = default;

namespace {
// Gives a reference to the pointer, so shared can fill it while sharedColorPanelExists tests it
// without creating a panel.
Ref<ColorPanel>*& sharedPanelStorage() {
  static Ref<ColorPanel>* panel = nullptr;
  return panel;
}
}  // namespace

ColorPanel& ColorPanel::shared() {
  Ref<ColorPanel>*& storage = sharedPanelStorage();
  // The pointer is stored before the panel is built, so a call to shared during building gets the
  // same panel instead of making another.
  if (!storage) {
    // Kept for the whole run: its widget must not go after the Qt application object.
    storage = new Ref<ColorPanel>(make<ColorPanel>());
    (*storage)->initWithContentRect(makeRect(0, 0, 260, 336),
                                    WindowStyleTitled | WindowStyleClosable | WindowStyleUtility);
    (*storage)->setTitle(QObject::tr("Colors"));
    (*storage)->build();
    (*storage)->placeOnScreen();
  }
  return **storage;
}

bool ColorPanel::sharedColorPanelExists() { return sharedPanelStorage() != nullptr; }

// Where the panel was last, else near the top right of the screen.
void ColorPanel::placeOnScreen() {
  const QString name = QStringLiteral("ColorPanel");
  if (!setFrameUsingName(name)) {
    if (Ref<Screen> screen = this->screen()) {
      const Rect visible = screen->visibleFrame();
      const Size size = frame().size;
      // On a visible area of 1920 by 1040 at the origin, a 260 by 336 frame goes to x 1640, y 624:
      // 20 in from the right and 80 down from the top.
      setFrameOrigin(makePoint(visible.origin.x + visible.size.width - size.width - 20,
                               visible.origin.y + visible.size.height - size.height - 80));
    }
  }
  setFrameAutosaveName(name);
}

void ColorPanel::describe(ClassBuilder<ColorPanel>& b) {
  b.action("pickColorFromScreen:", &ColorPanel::pickColorFromScreen);
}

// The order of each list fixes what index 0, 1, 2 and 3 mean; channelValues and colorFromChannels
// must use the same order and the same maximums.
std::vector<ColorPanelChannel> ColorPanel::channelsForMode(ColorPanelMode mode) {
  switch (mode) {
    case ColorPanelMode::RGB:
      return {{"R", 255}, {"G", 255}, {"B", 255}};
    case ColorPanelMode::HSB:
      return {{"H", 360}, {"S", 100}, {"B", 100}};
    case ColorPanelMode::Grey:
      return {{"W", 100}};
    case ColorPanelMode::CMYK:
      return {{"C", 100}, {"M", 100}, {"Y", 100}, {"K", 100}};
  }
  return {};
}

// Gives values in the units the sliders show, not fractions: opaque red is 255, 0, 0 in RGB and 0,
// 100, 100 in HSB. Unused places stay 0.
ColorPanel::Channels ColorPanel::channelValues(const Color& color, ColorPanelMode mode) {
  Channels v{};
  const QColor q = qtColor(color);
  switch (mode) {
    case ColorPanelMode::RGB:
      v = {q.redF() * 255.0, q.greenF() * 255.0, q.blueF() * 255.0, 0};
      break;
    case ColorPanelMode::HSB: {
      // Qt reports a negative hue for greys, which have none; they show as 0.
      const double hue = q.hsvHueF();
      v = {hue < 0 ? 0 : hue * 360.0, q.hsvSaturationF() * 100.0, q.valueF() * 100.0, 0};
      break;
    }
    case ColorPanelMode::Grey:
      // A monochrome colour gives its own component; others are weighted by perceived brightness,
      // so pure green shows as 58.7 and white as 100.
      if (color.colorSpaceModel() == ColorSpaceModel::Monochrome)
        v[0] = clamp01(color.component(0)) * 100;
      else
        v[0] = (0.299 * q.redF() + 0.587 * q.greenF() + 0.114 * q.blueF()) * 100.0;
      break;
    case ColorPanelMode::CMYK:
      // Read directly, because a trip through RGB would lose how the dark part was split between
      // black and the other inks.
      if (color.colorSpaceModel() == ColorSpaceModel::CMYK) {
        for (int i = 0; i < 4; ++i) v[size_t(i)] = clamp01(color.component(size_t(i))) * 100;
      } else {
        const QColor k = q.toCmyk();
        v = {k.cyanF() * 100.0, k.magentaF() * 100.0, k.yellowF() * 100.0, k.blackF() * 100.0};
      }
      break;
  }
  return v;
}

// The inverse of channelValues: each value is divided by its channel's maximum, so 127.5 of 255
// becomes 0.5, and out-of-range input is held to 0…1. HSB comes out as an RGB colour, since the
// hue form exists only in the controls.
Ref<Color> ColorPanel::colorFromChannels(ColorPanelMode mode, const Channels& values, double alpha) {
  const std::vector<ColorPanelChannel> channels = channelsForMode(mode);
  Channels u{};
  for (size_t i = 0; i < channels.size(); ++i) u[i] = clamp01(values[i] / channels[i].maximum);
  alpha = clamp01(alpha);
  switch (mode) {
    case ColorPanelMode::RGB:
      return Color::calibratedRGB(u[0], u[1], u[2], alpha);
    case ColorPanelMode::HSB: {
      // A hue of 360 is held just short of the full turn, at about 359.96, which is still
      // practically red.
      const QColor q = QColor::fromHsvF(float(std::min(u[0], 0.9999)), float(u[1]), float(u[2]));
      return Color::calibratedRGB(q.redF(), q.greenF(), q.blueF(), alpha);
    }
    case ColorPanelMode::Grey:
      return Color::calibratedWhite(u[0], alpha);
    case ColorPanelMode::CMYK:
      return Color::deviceCMYK(u[0], u[1], u[2], u[3], alpha);
  }
  return Color::white();
}

Ref<Color> ColorPanel::colorFromHexString(const QString& text, double alpha) {
  QString hex = text.trimmed();
  if (hex.startsWith(QLatin1Char('#'))) hex.remove(0, 1);
  for (QChar c : hex)
    if (!isxdigit(c.toLatin1())) return nullptr;
  // The short form doubles each digit: f80 becomes ff8800.
  if (hex.size() == 3) hex = QString(hex[0]) + hex[0] + hex[1] + hex[1] + hex[2] + hex[2];
  if (hex.size() != 6) return nullptr;
  const uint rgb = hex.toUInt(nullptr, 16);
  // ff8800 splits into 255, 136 and 0, giving 1, about 0.533 and 0. Hex text has no opacity, so
  // the caller supplies it.
  return Color::calibratedRGB(((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0,
                              clamp01(alpha));
}

QString ColorPanel::hexStringForColor(const Color& color) {
  return QLatin1Char('#') + qtColor(color).name(QColor::HexRgb).mid(1).toUpper();
}

// ---- Building ----------------------------------------------------------------------

void ColorPanel::build() {
  setBecomesKeyOnlyIfNeeded(true);
  View* content = contentView();
  // Content coordinates run up from the bottom.
  m_swatch = make<ColorPanelSwatch>();
  m_swatch->initWithFrame(makeRect(10, 296, 60, 30));
  static_cast<ColorPanelSwatch*>(m_swatch.get())->panel = WeakRef<ColorPanel>(this);
  content->addSubview(m_swatch.get());

  m_modeControl = SegmentedControl::create(
      makeRect(78, 298, 172, 26), {QObject::tr("RGB"), QObject::tr("HSB"), QObject::tr("Grey"), QObject::tr("CMYK")});
  m_modeControl->setSelectedSegment(0);
  m_modeControl->addUserChangeObserver([this](Control& c) {
    // Segments and ColorPanelMode values share their numbering, so the two orders must change
    // together. The clamp turns -1, no segment, into the first mode.
    setMode(ColorPanelMode(std::clamp(static_cast<SegmentedControl&>(c).selectedSegment(), 0, 3)));
  });
  content->addSubview(m_modeControl.get());

  m_picker = ColorPanelPicker::create(makeRect(10, 186, 240, 102), this);
  content->addSubview(m_picker.get());

  // Rows for the largest mode are made once, at y 154, 126, 98 and 70; setMode hides those a mode
  // does not use.
  for (int i = 0; i < MaxChannels; ++i) {
    const double y = 154 - i * 28;
    m_labels[size_t(i)] = TextField::labelWithString(QString());
    m_labels[size_t(i)]->setFrame(makeRect(10, y + 2, 18, 20));
    m_sliders[size_t(i)] = Slider::create(makeRect(30, y, 150, 24), 0, 255, 0);
    m_sliders[size_t(i)]->setContinuous(true);
    m_sliders[size_t(i)]->addUserChangeObserver([this, i](Control& c) { channelSlid(i, c.doubleValue()); });
    m_fields[size_t(i)] = TextField::create(makeRect(186, y, 64, 24));
    m_fields[size_t(i)]->addUserChangeObserver([this, i](Control& c) { channelEdited(i, c.stringValue()); });
    for (View* v : {static_cast<View*>(m_labels[size_t(i)].get()), static_cast<View*>(m_sliders[size_t(i)].get()),
                    static_cast<View*>(m_fields[size_t(i)].get())})
      content->addSubview(v);
  }
  m_opacityLabel = TextField::labelWithString(QObject::tr("Opacity"));
  m_opacityLabel->setFrame(makeRect(10, 44, 60, 20));
  m_opacitySlider = Slider::create(makeRect(70, 42, 110, 24), 0, 100, 100);
  m_opacitySlider->setContinuous(true);
  m_opacitySlider->addUserChangeObserver(
      [this](Control& c) { userChoseColor(m_color->colorWithAlphaComponent(clamp01(c.doubleValue() / 100)).get()); });
  m_opacityField = TextField::create(makeRect(186, 42, 64, 24));
  m_opacityField->addUserChangeObserver([this](Control& c) { opacityEdited(c.stringValue()); });
  auto hexLabel = TextField::labelWithString(QObject::tr("Hex"));
  hexLabel->setFrame(makeRect(10, 12, 30, 20));
  m_hexField = TextField::create(makeRect(42, 10, 90, 24));
  m_hexField->addUserChangeObserver([this](Control& c) { hexEdited(c.stringValue()); });
  m_eyedropper = Button::create(makeRect(150, 8, 100, 28), ButtonType::MomentaryPush, QObject::tr("Eyedropper"));
  m_eyedropper->setTarget(this);
  m_eyedropper->setAction(QStringLiteral("pickColorFromScreen:"));
  for (View* v : {static_cast<View*>(m_opacityLabel.get()), static_cast<View*>(m_opacitySlider.get()),
                  static_cast<View*>(m_opacityField.get()), static_cast<View*>(hexLabel.get()),
                  static_cast<View*>(m_hexField.get()), static_cast<View*>(m_eyedropper.get())})
    content->addSubview(v);
  // Has to come last: once the first field exists, showValues also uses the opacity and hex
  // controls, the swatch and the picker without testing them.
  setMode(ColorPanelMode::RGB);
}

// Null for an index out of range, and also before build has made the fields.
TextField* ColorPanel::componentField(int index) const {
  return index >= 0 && index < MaxChannels ? m_fields[size_t(index)].get() : nullptr;
}

Slider* ColorPanel::componentSlider(int index) const {
  return index >= 0 && index < MaxChannels ? m_sliders[size_t(index)].get() : nullptr;
}

// Changes only how the colour is shown; m_color stays, so moving through the modes loses nothing
// until the user edits a channel.
void ColorPanel::setMode(ColorPanelMode mode) {
  m_mode = mode;
  if (m_modeControl && m_modeControl->selectedSegment() != int(mode)) m_modeControl->setSelectedSegment(int(mode));
  const std::vector<ColorPanelChannel> channels = channelsForMode(mode);
  for (size_t i = 0; i < MaxChannels; ++i) {
    if (!m_fields[i]) continue;
    const bool shown = i < channels.size();
    m_labels[i]->setHidden(!shown);
    m_sliders[i]->setHidden(!shown);
    m_fields[i]->setHidden(!shown);
    if (shown) {
      m_labels[i]->setStringValue(QString::fromLatin1(channels[i].label));
      // The maximum is set before showValues fills in the values, which can reach 360 for hue.
      m_sliders[i]->setMaxValue(channels[i].maximum);
    }
  }
  showValues();
}

void ColorPanel::setContinuous(bool continuous) {
  m_continuous = continuous;
  for (const Ref<Slider>& slider : m_sliders)
    if (slider) slider->setContinuous(continuous);
  if (m_opacitySlider) m_opacitySlider->setContinuous(continuous);
}

void ColorPanel::setShowsAlpha(bool shows) {
  m_showsAlpha = shows;
  for (View* v : {static_cast<View*>(m_opacityLabel.get()), static_cast<View*>(m_opacitySlider.get()),
                  static_cast<View*>(m_opacityField.get())})
    if (v) v->setHidden(!shows);
}

void ColorPanel::setColor(Color* color) {
  m_color = clampedColor(color);
  showValues();
}

void ColorPanel::showValues() {
  // A colour may be set before build; it is kept in m_color and shown when build calls setMode.
  if (!m_fields[0]) return;
  const Channels v = channelValues(*m_color, m_mode);
  const size_t count = channelsForMode(m_mode).size();
  for (size_t i = 0; i < count; ++i) {
    m_sliders[i]->setDoubleValue(v[i]);
    m_fields[i]->setStringValue(numberText(v[i]));
    // Refreshing also clears the mark of a refused entry, whose text has just been replaced.
    markField(m_fields[i].get(), false);
  }
  m_opacitySlider->setDoubleValue(m_color->alpha() * 100);
  m_opacityField->setStringValue(numberText(m_color->alpha() * 100));
  markField(m_opacityField.get(), false);
  m_hexField->setStringValue(hexStringForColor(*m_color));
  markField(m_hexField.get(), false);
  m_swatch->setNeedsDisplay(true);
  m_picker->setNeedsDisplay(true);
}

ColorPanel::Channels ColorPanel::currentChannels() const {
  Channels v{};
  // Read from the sliders, because a field holds text rounded to tenths or an entry that was
  // refused. Values from hidden rows do no harm: colorFromChannels reads only the mode's own
  // channels.
  for (size_t i = 0; i < MaxChannels; ++i)
    if (m_sliders[i]) v[i] = m_sliders[i]->doubleValue();
  return v;
}

void ColorPanel::userChoseColor(Color* color) {
  if (!color) return;
  // The well or the action's receiver may let go of the panel, so it is held to the end.
  Ref<ColorPanel> hold(this);
  setColor(color);
  // Taken after clamping, and held separately because a receiver may call setColor and replace
  // m_color.
  Ref<Color> chosen = m_color;
  // An active well takes the colour alone; the action goes out only when there is none.
  if (ColorWell* well = ColorWell::activeWell()) {
    Ref<ColorWell> keep(well);
    well->userPickedColor(chosen.get());
    return;
  }
  Application::shared().sendAction(QStringLiteral("changeColor:"), nullptr, this);
}

void ColorPanel::channelSlid(int index, double value) {
  Channels v = currentChannels();
  // The reported value replaces the one read for this channel, and the others keep theirs.
  v[size_t(index)] = value;
  userChoseColor(colorFromChannels(m_mode, v, m_color->alpha()).get());
}

void ColorPanel::channelEdited(int index, const QString& text) {
  const std::optional<double> number = parseNumber(text);
  TextField* field = m_fields[size_t(index)].get();
  // Text that is no number marks the field and leaves the colour as it was.
  if (!number) return markField(field, true);
  const double maximum = channelsForMode(m_mode)[size_t(index)].maximum;
  Channels v = currentChannels();
  // A number out of range is accepted at the limit: 300 typed for red becomes 255.
  v[size_t(index)] = std::clamp(*number, 0.0, maximum);
  userChoseColor(colorFromChannels(m_mode, v, m_color->alpha()).get());
}

void ColorPanel::opacityEdited(const QString& text) {
  const std::optional<double> number = parseNumber(text);
  if (!number) return markField(m_opacityField.get(), true);
  // 150 typed becomes 100 and so an alpha of 1.
  userChoseColor(m_color->colorWithAlphaComponent(std::clamp(*number, 0.0, 100.0) / 100).get());
}

void ColorPanel::hexEdited(const QString& text) {
  Ref<Color> color = colorFromHexString(text, m_color->alpha());
  if (!color) return markField(m_hexField.get(), true);
  userChoseColor(color.get());
}

void ColorPanel::markField(TextField* field, bool marked) {
  // The list holds each field at most once, so marking twice still needs only one clearing.
  auto at = std::find(m_marked.begin(), m_marked.end(), field);
  if (marked && at == m_marked.end()) m_marked.push_back(field);
  if (!marked && at != m_marked.end()) m_marked.erase(at);
  // On the field's outer widget: the text field restyles its own line edit as it updates.
  if (QWidget* w = field->widget())
    w->setStyleSheet(marked ? QStringLiteral("QLineEdit { border: 2px solid #d02020; }") : QString());
}

bool ColorPanel::fieldIsMarked(const TextField* field) const {
  return std::find(m_marked.begin(), m_marked.end(), field) != m_marked.end();
}

void ColorPanel::pickColorFromScreen(Object*) {
  // The sampler needs the application object for its filter and cursor; a second request while one
  // runs is ignored.
  if (!haveWidgetApplication() || m_sampler) return;
  m_sampler = std::make_unique<ColorPanelSampler>(this);
}

bool ColorPanel::isSampling() const { return m_sampler != nullptr; }

void ColorPanel::cancelSampling() { m_sampler.reset(); }

void ColorPanel::close() {
  // Sampling ends first, so the cross cursor and the event filter do not stay behind a closed
  // panel. Deactivating the well then stops it from receiving later choices.
  cancelSampling();
  if (ColorWell* well = ColorWell::activeWell()) well->deactivate();
  PanelWindow::close();
}

// ---- Picker ------------------------------------------------------------------------

Ref<ColorPanelPicker> ColorPanelPicker::create(const Rect& frame, ColorPanel* panel) {
  auto picker = make<ColorPanelPicker>();
  picker->initWithFrame(frame);
  picker->m_panel = WeakRef<ColorPanel>(panel);
  return picker;
}

// Paints hue from left to right and fades it to white towards the bottom, then lays black over the
// plane for the missing brightness. The marker square goes on last.
void ColorPanelPicker::drawRect(const Rect&) {
  GraphicsContext* g = GraphicsContext::current();
  Ref<ColorPanel> panel = m_panel.lock();
  if (!g || !panel) return;
  const Rect b = bounds();
  std::vector<GradientStop> hues;
  // Seven stops a sixth apart, from red round to red again; the last hue is held just under 1, as
  // in colorFromChannels.
  for (int i = 0; i <= 6; ++i) {
    const QColor q = QColor::fromHsvF(float(std::min(i / 6.0, 0.9999)), 1, 1);
    hues.push_back({i / 6.0, {q.redF(), q.greenF(), q.blueF(), 1}});
  }
  g->saveGState();
  g->clipToRect(b);
  g->drawLinearGradient(hues, makePoint(0, 0), makePoint(b.size.width, 0), GradientExtend{});
  // Saturation falls to white at the bottom; brightness darkens the whole plane.
  g->drawLinearGradient({{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}}, makePoint(0, 0), makePoint(0, b.size.height),
                        GradientExtend{});
  const ColorPanel::Channels hsb = ColorPanel::channelValues(*panel->color(), ColorPanelMode::HSB);
  // A brightness of 25 lays black at 0.75 over the plane.
  g->setFillColor({0, 0, 0, 1 - hsb[2] / 100});
  g->fillRect(b);
  // Ends the clipping, so a marker at the edge is not cut by it.
  g->restoreGState();
  // Hue 180 and saturation 50 on a 240 by 102 plane put the marker at 120, 51; pick does the
  // reverse.
  const Point at = makePoint(hsb[0] / 360 * b.size.width, hsb[1] / 100 * b.size.height);
  g->setLineWidth(1.5);
  g->setStrokeColor({1, 1, 1, 1});
  g->strokeRect(makeRect(at.x - 3, at.y - 3, 6, 6));
  g->setLineWidth(1);
  g->setStrokeColor({0.4, 0.4, 0.4, 1});
  g->strokeRect(makeRect(0.5, 0.5, b.size.width - 1, b.size.height - 1));
}

void ColorPanelPicker::pick(const Event& event) {
  Ref<ColorPanel> panel = m_panel.lock();
  if (!panel) return;
  const Point p = convertPointFromView(event.locationInWindow(), nullptr);
  const Rect b = bounds();
  ColorPanel::Channels hsb = ColorPanel::channelValues(*panel->color(), ColorPanelMode::HSB);
  // Clamped, so a drag beyond the plane keeps following its edge: x 60 of 240 gives hue 90, x 300
  // gives 360.
  hsb[0] = std::clamp(p.x / b.size.width, 0.0, 1.0) * 360;
  hsb[1] = std::clamp(p.y / b.size.height, 0.0, 1.0) * 100;
  // A black colour would hide the plane's choice: picking brings up the brightness.
  if (hsb[2] < 1) hsb[2] = 100;
  panel->userChoseColor(ColorPanel::colorFromChannels(ColorPanelMode::HSB, hsb, panel->color()->alpha()).get());
  setNeedsDisplay(true);
}

void ColorPanelPicker::mouseDown(Event& event) {
  // Each pick sends the colour to outside code that may drop this view while the loop still runs.
  Ref<ColorPanelPicker> hold(this);
  pick(event);
  const EventMask mask = eventMaskFor(EventType::LeftMouseDragged) | eventMaskFor(EventType::LeftMouseUp);
  // Tracks the drag in a loop of its own, taking only drag and release events; a release or a null
  // event ends it. The press itself has already picked, so a click without movement works too.
  for (;;) {
    Ref<Event> next = EventSource::shared().nextEvent(mask);
    if (!next || next->type() == EventType::LeftMouseUp) break;
    pick(*next);
  }
}

}  // namespace vg
