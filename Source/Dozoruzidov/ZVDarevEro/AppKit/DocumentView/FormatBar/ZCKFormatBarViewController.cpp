/*
 * Builds a row of formatting controls and ties them to the selection of a document view controller
 * while the row is on screen. loadView creates the controls, viewDidAppear starts observing the
 * selection and binds them, and viewWillDisappear undoes both; m_observing records which state
 * holds. The text controls keep one binding throughout, while the two wells are bound anew after
 * each selection change, because the fill's key path depends on whether elements are selected.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/FormatBar/ZCKFormatBarViewController.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/FormatBar/ZCKFormatBarImageFilterWell.h"

#include "Dozoruzidov/ZVAppKit/Bindings/ZVAppKitBindingAdditions.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientComboWell.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/FormatBar/ZCKBIUSControl.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/FormatBar/ZCKFormatBarValueTransformers.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKBalloonInspectorViewController.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVArrayController.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Controls/Formatter.h"
#include "Platform/UI/Controls/SegmentedControl.h"
#include "Platform/UI/Controls/TextField.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Menus/Menu.h"

namespace vg {

VG_DEFINE_CLASS(ZCKFormatBarViewController)

namespace {
const char* const FormatBarContext = "FormatBarContext";

QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }

DictionaryPtr transformerOption(const char* name) {
  return makeDictionary({{ValueTransformerNameBindingOption, Value(QString::fromLatin1(name))}});
}
}  // namespace

void ZCKFormatBarViewController::describe(ClassBuilder<ZCKFormatBarViewController>& b) {
  // ZCKBIUSControl has this bar as its controller and binds to key paths that start with "dvc", so
  // the key must be readable here.
  b.property("dvc", &ZCKFormatBarViewController::dvcValue);
}

ZCKFormatBarViewController::ZCKFormatBarViewController() = default;

ZCKFormatBarViewController::~ZCKFormatBarViewController() {
  // The observer registration holds a plain pointer to this bar in the controller's hands, so it
  // is withdrawn before the bar goes.
  if (m_observing) viewWillDisappear();
}

Value ZCKFormatBarViewController::dvcValue() const { return Value(static_cast<Object*>(dvc())); }

void ZCKFormatBarViewController::setDvc(ZCKBaseDocumentViewController* controller) {
  if (controller == dvc()) return;
  const bool rebind = m_observing;
  // The old controller has to lose its observer and bindings while m_observed still points at it.
  // With a null controller the bar stays unbound, since viewDidAppear then returns early.
  if (rebind) viewWillDisappear();
  // The notices around the change let key paths that run through "dvc" move to the new controller.
  willChangeValueForKey(QStringLiteral("dvc"));
  m_dvc = WeakRef<ZCKBaseDocumentViewController>(controller);
  didChangeValueForKey(QStringLiteral("dvc"));
  if (rebind) viewDidAppear();
}

void ZCKFormatBarViewController::loadView() {
  // Has to come before bindTextControls, which refers to the transformers by name.
  registerFormatBarValueTransformers();
  Ref<View> bar = View::create({{0, 0}, {600, Height}});
  // x runs along the bar: the gradient well sits at 6, and its width of 44 plus a gap of 8 puts
  // the filter well at 58. The last field starts at 402 and ends at 454, inside the bar's 600.
  double x = 6;
  auto place = [&](View* view, double width) {
    view->setFrame({{x, 1}, {width, Height - 2}});
    bar->addSubview(view);
    x += width + 8;
  };
  m_gradientWell = ZVGradientComboWell::create({{0, 0}, {44, Height - 2}});
  m_gradientWell->setToolTip(localized("Fill"));
  place(m_gradientWell.get(), 44);
  m_imageFilterWell = ZCKFormatBarImageFilterWell::create({{0, 0}, {Height - 2, Height - 2}});
  m_imageFilterWell->setToolTip(localized("Filter"));
  place(m_imageFilterWell.get(), Height - 2);

  m_alignment = SegmentedControl::create({{0, 0}, {96, Height - 2}},
                                         {localized("Left"), localized("Center"), localized("Right")},
                                         SegmentSwitchTracking::SelectOne);
  static_cast<View*>(m_alignment.get())->setToolTip(localized("Text Alignment"));
  place(m_alignment.get(), 150);
  updateHorizontalAlignmentTags();

  m_bius = ZCKBIUSControl::create({{0, 0}, {96, Height - 2}});
  m_bius->setController(this);
  place(m_bius.get(), 96);

  m_fontSize = TextField::textFieldWithString(QString());
  auto sizes = make<NumberFormatter>();
  sizes->minimum = 1;
  sizes->maximum = 1000;
  m_fontSize->setFormatter(sizes.get());
  m_fontSize->setToolTip(localized("Font Size"));
  place(m_fontSize.get(), 44);

  m_strokeWidth = TextField::textFieldWithString(QString());
  auto widths = make<NumberFormatter>();
  widths->minimum = 0;
  // Stroke widths are entered in whole hundredths, so 150 stands for 1.5 in the model.
  widths->allowsFloats = false;
  m_strokeWidth->setFormatter(widths.get());
  m_strokeWidth->setToolTip(localized("Stroke Width (hundredths of a point)"));
  place(m_strokeWidth.get(), 52);
  setView(bar.get());
}

void ZCKFormatBarViewController::updateHorizontalAlignmentTags() {
  // The qualified name reaches the free function; unqualified, the lookup would stop at this
  // member, which takes no argument.
  if (m_alignment) vg::updateHorizontalAlignmentTags(*m_alignment);
}

void ZCKFormatBarViewController::viewWillAppear() {
  if (m_imageFilterWell) m_imageFilterWell->setShowLabelsInPopUp(true);
}

void ZCKFormatBarViewController::viewDidAppear() {
  ZCKBaseDocumentViewController* controller = dvc();
  // Being bound already is a reason to stop, or the observer would be added twice. The view must
  // be loaded because bindTextControls uses the controls without checking them.
  if (m_observing || !controller || !isViewLoaded() || view()->isHidden()) return;
  // The alignment control is bound through "selectedTag", so the tags have to be in place before
  // the binding delivers a value.
  updateHorizontalAlignmentTags();
  controller->addObserver(this, selectionKeyPath(), 0, (void*)FormatBarContext);
  // Kept as a plain pointer because dvc() may already read null when the observer has to be
  // removed.
  m_observed = controller;
  m_observing = true;
  bindTextControls();
  synchronizeBindings();
}

void ZCKFormatBarViewController::viewWillDisappear() {
  if (!m_observing) return;
  // Cleared first, so that a delayed synchronizeBindings still waiting in the run loop finds the
  // bar unbound and does nothing.
  m_observing = false;
  for (Object* control : std::initializer_list<Object*>{m_gradientWell.get(), m_imageFilterWell.get(), m_alignment.get(),
                                                        m_bius.get(), m_fontSize.get(), m_strokeWidth.get()})
    if (control) zvUnbindAll(*control);
  // The controller observed, also while it is going away (it unbinds the bar first).
  if (m_observed) m_observed->removeObserver(this, selectionKeyPath(), (void*)FormatBarContext);
  m_observed = nullptr;
}

// The text controls follow the text selection, which an in-place editor replaces.
void ZCKFormatBarViewController::bindTextControls() {
  ZCKBaseDocumentViewController* controller = dvc();
  if (!controller) return;
  const QString text = QStringLiteral("textSelectionController.selection.");
  m_alignment->bind(QStringLiteral("selectedTag"), controller, text + QStringLiteral("textAlignment"));
  m_fontSize->bind(ValueBinding, controller, text + QStringLiteral("selectedFontSize"),
                   transformerOption("ZCKFontSizeValueTransformer"));
  // The stroke width belongs to the selected elements and not to the text, so its key path starts
  // at the elements' selection.
  m_strokeWidth->bind(ValueBinding, controller, selectionKeyPathWithKey(QStringLiteral("stroke_width")),
                      transformerOption("ZCKStrokeWidthValueTransformer"));
  m_bius->establishBindings();
}

void ZCKFormatBarViewController::synchronizeBindings() {
  if (!dvc()) return;
  synchronizeImageWell();
  synchronizeFillGradientWell();
}

void ZCKFormatBarViewController::synchronizeImageWell() {
  ZCKBaseDocumentViewController* controller = dvc();
  if (!controller || !m_imageFilterWell) return;
  // Old bindings go first, so repeated calls do not pile them up on the well.
  zvUnbindAll(*m_imageFilterWell);
  m_imageFilterWell->bind(ZVDroppableImageView::RepresentedObjectBinding, controller,
                          selectionKeyPathWithKey(QStringLiteral("image_filterID")));
  m_imageFilterWell->bind(QStringLiteral("enabled"), controller, selectionKeyPathWithKey(QStringLiteral("isImage")));
}

void ZCKFormatBarViewController::synchronizeFillGradientWell() {
  ZCKBaseDocumentViewController* controller = dvc();
  if (!controller || !m_gradientWell) return;
  zvUnbindAll(*m_gradientWell);
  // Decided at the time of the call: when the last element is deselected, the next call moves the
  // well from the elements' fill to the page's.
  const bool elements = !controller->selectedElements().empty();
  const QString base = elements ? selectionKeyPath() : QStringLiteral("pagesController.selection");
  // The selection holds main elements already; the selection proxy answers one key per
  // element, so the key path goes to the fill directly.
  m_gradientWell->bind(QStringLiteral("gradient"), controller, base + QStringLiteral(".fill_gradient"));
  m_gradientWell->bind(QStringLiteral("isEnabled"), controller, base + QStringLiteral(".fill_valid"));
}

void ZCKFormatBarViewController::observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change,
                                                        void* context) {
  if (context != (void*)FormatBarContext) return ViewController::observeValueForKeyPath(keyPath, object, change, context);
  WeakRef<ZCKFormatBarViewController> weak(this);
  // Binding waits until the selection change now being reported is over. Several quick changes
  // queue several calls, and each one works from the selection as it is when it runs.
  RunLoop::performAfterDelay(0.01, [weak] {
    // The bar may have been destroyed or have disappeared during the delay, and must not be bound
    // again then.
    if (Ref<ZCKFormatBarViewController> self = weak.lock(); self && self->m_observing) self->synchronizeBindings();
  });
}

}  // namespace vg
