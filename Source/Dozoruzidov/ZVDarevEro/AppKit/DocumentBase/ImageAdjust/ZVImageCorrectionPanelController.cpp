/*
 * Runs a floating panel whose sliders edit the correction settings of the selected processors and
 * whose histogram shows the corrected picture. The controls are bound through this object's
 * "controller" property, so they follow a replaced controller without being bound again. Loading
 * the window builds the controls and then binds them. The corrected image is observed only between
 * show() and hide(), and each notice recomputes the histogram.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/ImageAdjust/ZVImageCorrectionPanelController.h"

#include <algorithm>

#include "Dozoruzidov/ZVAppKit/Bindings/ZVControlUndoName.h"
#include "Dozoruzidov/ZVAppKit/Views/ZVLevelSlider.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/ImageAdjust/ZVCIImageView.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVObjectController.h"
#include "Dozoruzidov/ZVGraphKit/Processors/ZVImageCorrectionProcessor.h"
#include "Dozoruzidov/ZVGraphKit/Processors/ZVImageCorrectionValueTransformers.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVImageFilterKitRegistration.h"
#include "Platform/Foundation/Bindings/BindingOptions.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/Imaging/Filter.h"
#include "Platform/Imaging/FilterImage.h"
#include "Platform/Imaging/FilterValues.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/Slider.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Windows/Panel.h"

namespace vg {

VG_DEFINE_CLASS(ZVImageCorrectionPanelController)

namespace {
// The pointer itself, not the text, identifies this class's observation.
const char* const PanelContext = "ZVImageCorrectionPanelController";
// The path starts at this object's own property, so it covers a new controller and a new selection
// as well as a new picture.
const QString CorrectedImageKeyPath = QStringLiteral("controller.selection.correctedImage");
constexpr double HistogramSide = 512;

// The key is both the name of the processor's property and the name the slider is found by.
// Without a transformer the slider works on the setting's value directly.
struct SettingSlider {
  const char* key;
  const char* label;
  double minimum, maximum;  // of the slider
  Ref<ValueTransformer> (*transformer)();
};
// Gives each transformer class a maker of one common function type, so that makers of different
// classes fit in the table's pointer field.
template <class T>
Ref<ValueTransformer> made() {
  return make<T>();
}
// The settings besides the levels: a slider over the setting's own range, or over the
// range its transformer maps the setting onto (contrast 1 in the middle of its slider).
const SettingSlider SettingSliders[] = {
    {"exposure", "Exposure", -2, 2, nullptr},
    {"contrast", "Contrast", -1, 1, made<ZVImageCorrectionContrastValueTransformer>},
    {"saturation", "Saturation", -1, 1, made<ZVImageCorrectionSaturationValueTransformer>},
    {"brightness", "Brightness", -1, 1, nullptr},
    {"highlights", "Highlights", 0, 1, made<ZVImageCorrectionHighlightValueTransformer>},
    {"shadows", "Shadows", 0, 1, made<ZVImageCorrectionShadowValueTransformer>},
    {"sharpness", "Sharpness", 0, 1, made<ZVImageCorrectionSharpnessValueTransformer>},
    {"denoise", "Noise Reduction", 0, 1, made<ZVImageCorrectionNoiseValueTransformer>},
};
constexpr double RowHeight = 30;

// The result points into the static table, so it stays valid; an unknown key gives null.
const SettingSlider* settingSlider(const QString& key) {
  for (const SettingSlider& s : SettingSliders)
    if (key == QLatin1String(s.key)) return &s;
  return nullptr;
}

QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }

// Turns off raising for keys that do not apply to the current selection, so such a selection does
// not break the binding.
DictionaryPtr quietOptions(Ref<ValueTransformer> transformer = nullptr) {
  DictionaryPtr options = makeDictionary({{RaisesForNotApplicableKeysBindingOption, Value(false)}});
  if (transformer) options->set(ValueTransformerBindingOption, Value(transformer));
  return options;
}

// The front document's undo manager, where the selected pictures' changes are registered.
UndoManager* frontUndoManager() {
  // The main window is asked and not the key window, because this panel may itself be key while
  // the user works in it. Without a main window there is no undo manager.
  Window* main = Application::shared().mainWindow();
  return main ? main->undoManager() : nullptr;
}
}  // namespace

// Both names are used as strings elsewhere: "controller" begins the binding and observation paths,
// and "reset:" is the button's action. Renaming one here means renaming it there.
void ZVImageCorrectionPanelController::describe(ClassBuilder<ZVImageCorrectionPanelController>& b) {
  b.property("controller", &ZVImageCorrectionPanelController::controllerValue);
  b.action("reset:", &ZVImageCorrectionPanelController::reset);
}

// Starts with a controller around a fresh processor, so the bindings have an object to work on
// before setController is called.
ZVImageCorrectionPanelController::ZVImageCorrectionPanelController()
    : m_controller(ZVObjectController::createWithContent(Value(make<ZVImageCorrectionProcessor>()))) {}

ZVImageCorrectionPanelController::~ZVImageCorrectionPanelController() { stopObserving(); }

ZVImageCorrectionPanelController& ZVImageCorrectionPanelController::sharedPanelController() {
  // The reference is allocated and never deleted, so the panel is not destroyed among the other
  // statics at exit.
  static Ref<ZVImageCorrectionPanelController>* shared = new Ref<ZVImageCorrectionPanelController>(make<ZVImageCorrectionPanelController>());
  return **shared;
}

Value ZVImageCorrectionPanelController::controllerValue() const { return Value(static_cast<Object*>(m_controller.get())); }

// Accepts null, which leaves the histogram empty and makes reset() do nothing.
void ZVImageCorrectionPanelController::setController(ZVObjectController* controller) {
  if (controller == m_controller.get()) return;
  const bool observing = m_isObserving;
  // The observation is taken off while the path still leads through the old controller, and put
  // back once the new one is in place.
  stopObserving();
  // This pair of calls tells the bound controls that everything below "controller" has changed;
  // without it they would stay with the old processors.
  willChangeValueForKey(QStringLiteral("controller"));
  m_controller = Ref<ZVObjectController>(controller);
  didChangeValueForKey(QStringLiteral("controller"));
  if (observing) startObserving();
  // Called directly because the observation was off during the exchange and may not be running at
  // all.
  updateHistogram();
}

// The list is filled by loadWindow, so before that the answer is null. The three levels are not in
// it, as they share one slider.
Slider* ZVImageCorrectionPanelController::sliderForSetting(const QString& key) const {
  for (const auto& [name, slider] : m_sliders)
    if (name == key) return slider.get();
  return nullptr;
}

void ZVImageCorrectionPanelController::loadWindow() {
  const double width = 300, margin = 12;
  // The height follows the table: with its 8 settings it is 24 + 120 + 30 + 240 + 36 = 450, and
  // another entry makes the panel grow by one row.
  const double height = 2 * margin + 120 + 30 + RowHeight * std::size(SettingSliders) + 36;
  Ref<PanelWindow> panel = PanelWindow::create({{0, 0}, {width, height}}, WindowStyleTitled | WindowStyleClosable | WindowStyleUtility);
  panel->setTitle(localized("Adjust Image"));
  panel->setFloatingPanel(true);
  // Lets the document's window stay key while controls that need no typing are used.
  panel->setBecomesKeyOnlyIfNeeded(true);
  View* content = panel->contentView();
  // y is the lower edge of the current row and moves downwards: 318 for the histogram, 288 for the
  // levels, 258 to 48 for the settings, and 12, the margin, for the button.
  double y = height - margin - 120;
  m_histogramView = ZVCIImageView::create({{margin, y}, {width - 2 * margin, 120}});
  m_histogramView->setFrameCornerRadius(4);
  content->addSubview(m_histogramView.get());
  y -= 30;
  m_levelSlider = ZVLevelSlider::create({{margin, y}, {width - 2 * margin, 24}});
  m_levelSlider->setContinuous(true);
  content->addSubview(m_levelSlider.get());
  // The undo manager is passed as a function, so it can be looked up when a control is used; the
  // front document may have changed since the panel was built.
  zvNameUndoStepsOfControl(*m_levelSlider, frontUndoManager, localized("Levels"));
  for (const SettingSlider& s : SettingSliders) {
    y -= RowHeight;
    Ref<TextField> label = TextField::labelWithString(localized(s.label));
    label->setFrame({{margin, y}, {110, 20}});
    content->addSubview(label.get());
    Ref<Slider> slider = Slider::create({{margin + 116, y}, {width - 2 * margin - 116, 20}}, s.minimum, s.maximum);
    zvNameUndoStepsOfControl(*slider, frontUndoManager, localized(s.label));
    slider->setContinuous(true);
    content->addSubview(slider.get());
    // The key is stored with the slider because bindControls builds the key path from it.
    m_sliders.emplace_back(QString::fromLatin1(s.key), slider);
  }
  y -= 36;
  m_resetButton = Button::buttonWithTitle(localized("Reset"), QStringLiteral("reset:"), this);
  m_resetButton->setFrameOrigin({width - margin - m_resetButton->frame().size.width, y});
  content->addSubview(m_resetButton.get());
  setWindow(panel.get());
}

void ZVImageCorrectionPanelController::windowDidLoad() {
  WindowController::windowDidLoad();
  // Binding has to wait until loadWindow has made the level slider and the others.
  bindControls();
}

void ZVImageCorrectionPanelController::bindControls() {
  const QString selection = QStringLiteral("controller.selection.");
  m_levelSlider->bind(QStringLiteral("whiteValue"), this, selection + QStringLiteral("whiteLevel"), quietOptions());
  m_levelSlider->bind(QStringLiteral("blackValue"), this, selection + QStringLiteral("blackLevel"), quietOptions());
  m_levelSlider->bind(QStringLiteral("grayValue"), this, selection + QStringLiteral("grayLevel"), quietOptions());
  for (const auto& [key, slider] : m_sliders) {
    const SettingSlider* setting = settingSlider(key);
    // Each binding gets a transformer of its own, or none where the table has none.
    slider->bind(ValueBinding, this, selection + key,
                 quietOptions(setting && setting->transformer ? setting->transformer() : nullptr));
  }
}

void ZVImageCorrectionPanelController::show() {
  // Asking for the window loads it on first use, so the histogram view exists by the time
  // updateHistogram runs.
  Window* panel = window();
  if (!panel) return;
  panel->makeKeyAndOrderFront(this);
  startObserving();
  // Changes made while the panel was hidden were not observed, so the histogram is brought up to
  // date here.
  updateHistogram();
}

void ZVImageCorrectionPanelController::hide() {
  // Stops first, so that no histogram is computed for a hidden panel.
  stopObserving();
  // The check keeps hide() from building a window just to put it away.
  if (isWindowLoaded()) window()->orderOut(this);
  if (m_histogramView) m_histogramView->setImage(nullptr);
}

void ZVImageCorrectionPanelController::toggleShowHide() {
  if (isWindowLoaded() && window()->isVisible()) hide();
  else show();
}

void ZVImageCorrectionPanelController::reset(Object*) {
  if (!m_controller) return;
  // Resets each selected processor, not just a single one as the histogram requires; selected
  // objects of another class are passed over.
  for (const Value& selected : m_controller->selectedObjects())
    if (auto* processor = selected.as<ZVImageCorrectionProcessor>()) processor->reset();
}

// The flag pairs each registration with one removal, so calling show() twice or hide() on a hidden
// panel does no harm.
void ZVImageCorrectionPanelController::startObserving() {
  if (m_isObserving) return;
  addObserver(this, CorrectedImageKeyPath, 0, (void*)PanelContext);
  m_isObserving = true;
}

void ZVImageCorrectionPanelController::stopObserving() {
  if (!m_isObserving) return;
  removeObserver(this, CorrectedImageKeyPath, (void*)PanelContext);
  m_isObserving = false;
}

void ZVImageCorrectionPanelController::observeValueForKeyPath(const QString& keyPath, Object* object,
                                                              const Change& change, void* context) {
  if (context != (void*)PanelContext) return WindowController::observeValueForKeyPath(keyPath, object, change, context);
  updateHistogram();
}

// The corrected picture of the one selected processor, at most 512 points on a side,
// as 256 bins as high as the view.
void ZVImageCorrectionPanelController::updateHistogram() {
  // setController may be called before the panel is loaded, when there is no view to fill.
  if (!m_histogramView) return;
  if (!m_histogramFilter) {
    // The kit is registered before the lookup because the filter is found by name.
    ZVRegisterImageFilterKit();
    m_histogramFilter = Filter::filterWithName(QStringLiteral("ZVCIImageHistogram"));
  }
  const ValueArray selected = m_controller ? m_controller->selectedObjects() : ValueArray{};
  // With none or several selected there is no one picture to show, so the histogram is cleared
  // below.
  auto* processor = selected.size() == 1 ? selected.front().as<ZVImageCorrectionProcessor>() : nullptr;
  Ref<FilterImage> corrected = processor ? processor->correctedImage() : nullptr;
  const Rect extent = corrected ? corrected->extent() : Rect{};
  if (!m_histogramFilter || !corrected || !(extent.size.width > 0 && extent.size.height > 0)) {
    m_histogramView->setImage(nullptr);
    return;
  }
  // Only ever shrinks: 2048 by 1024 gets 512 / 2048 = 0.25 and becomes 512 by 256, while 300 by
  // 200 keeps a scale of 1. This limits the pixels to be counted.
  const double scale = std::min(1.0, HistogramSide / std::max(extent.size.width, extent.size.height));
  Ref<FilterImage> small = corrected->imageByApplyingTransform(AffineTransformMakeScale(scale, scale), true);
  m_histogramFilter->setInputImage(small);
  m_histogramFilter->setValueForKey(Value(256), QStringLiteral("inputCount"));
  m_histogramFilter->setValueForKey(Value(m_histogramView->bounds().size.height), QStringLiteral("inputHeight"));
  // The filter gets the view's own background colour so that the histogram blends into it, or a
  // clear one where the view has none.
  const std::optional<RGBAColor>& background = m_histogramView->backgroundColor();
  m_histogramFilter->setValueForKey(
      Value(background ? FilterColor::colorWithRGBA(background->red, background->green, background->blue, background->alpha)
                       : FilterColor::colorWithRGBA(0, 0, 0, 0)),
      QStringLiteral("inputBackgroundColor"));
  m_histogramView->setImage(m_histogramFilter->outputImage().get());
}

}  // namespace vg
