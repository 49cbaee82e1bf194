/*
 * Ties the controls of an inspector to one document view controller at a time. Loading the view
 * runs buildControls, whose helpers record each binding and observed key path; viewDidLoad then
 * finds the controller and setDvc attaches both records to it. A change of controller detaches
 * them from the old one first and attaches the same records to the new one. Controls, controllers
 * and the inspector itself are held weakly in these links, so each use has to cope with one that
 * is gone. The panel and document inspectors build their forms on these helpers.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKInspectorViewController.h"

#include "Dozoruzidov/ZVAppKit/Bindings/ZVControlUndoName.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Formatters/ZCKUnitsFormatter.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKFormatInspectorTabViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKInspectorStackView.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVArrayController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Document/ZCKDocument.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVFontAssistant.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Panels/FontPanel.h"
#include "Platform/UI/Panels/Popover.h"

namespace vg {

VG_DEFINE_CLASS(ZCKInspectorViewController)
VG_DEFINE_CLASS(ZCKElementInspectorViewController)
VG_DEFINE_CLASS(ZCKPanelInspectorViewController)
VG_DEFINE_CLASS(ZCKDocumentInspectorViewController)

namespace {
QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }
}  // namespace

void ZCKInspectorViewController::describe(ClassBuilder<ZCKInspectorViewController>& b) {
  (void)b;
}

ZCKInspectorViewController::ZCKInspectorViewController() = default;

ZCKFormatInspectorTabViewController* ZCKInspectorViewController::inspectorController() const {
  return m_inspectorController.lock().get();
}

// The strong reference from lock ends with the return, so the pointer is good only while another
// owner keeps the controller alive.
ZCKBaseDocumentViewController* ZCKInspectorViewController::dvc() const { return m_dvc.lock().get(); }

// Controls can outlive the inspector, so their bindings are taken off here; stopObserving copes
// with a controller that went first.
ZCKInspectorViewController::~ZCKInspectorViewController() {
  stopObserving();
  unbindAll();
}

void ZCKInspectorViewController::setInspectorController(ZCKFormatInspectorTabViewController* controller) {
  m_inspectorController = WeakRef<ZCKFormatInspectorTabViewController>(controller);
}

// With no format inspector, or one without a document view controller, the current one comes back,
// and setDvc in viewDidLoad then returns early.
ZCKBaseDocumentViewController* ZCKInspectorViewController::enclosingDocumentViewController() {
  if (ZCKFormatInspectorTabViewController* format = inspectorController())
    if (ZCKBaseDocumentViewController* found = format->documentViewController()) return found;
  return dvc();
}

void ZCKInspectorViewController::setDvc(ZCKBaseDocumentViewController* dvc) {
  if (dvc == this->dvc()) return;
  // Must come before m_dvc changes: stopObserving finds the controller to leave through that
  // reference, and would otherwise ask the new one to remove observers it never had.
  stopObserving();
  unbindAll();
  m_dvc = WeakRef<ZCKBaseDocumentViewController>(dvc);
  bindAll();
  startObserving();
}

void ZCKInspectorViewController::loadView() {
  FormBuilder form(InspectorWidth, 90);
  // Runs before viewDidLoad has looked up a controller, so unless setDvc was called earlier, the
  // controls are only recorded here and are bound later by bindAll.
  buildControls(form);
  Ref<View> content = form.view();
  Ref<ZCKInspectorStackView> stack = ZCKInspectorStackView::create(Rect{{0, 0}, content->frame().size});
  // The sections keep to the top left as the pane grows.
  stack->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
  content->setAutoresizingMask(ViewMaxXMargin);
  stack->addArrangedSubview(content.get());
  stack->layoutFromTop();
  setView(stack.get());
}

void ZCKInspectorViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setDvc(enclosingDocumentViewController());
}

void ZCKInspectorViewController::bindControl(Control* control, const QString& binding, const QString& keyPath,
                                             const QString& undoName, const DictionaryPtr& options) {
  if (!control) return;
  // Recorded even without a controller, so that bindAll can bind the control once there is one.
  // The reference is weak: the record does not keep the control alive.
  m_bound.push_back({WeakRef<Control>(control), binding, keyPath, options});
  // A control bound a second time, for another binding, gets a second record but keeps its first
  // undo name.
  if (!undoName.isEmpty() && !m_undoNames.contains(control)) {
    m_undoNames.insert(control, undoName);
    WeakRef<ZCKInspectorViewController> weak(this);
    // The undo manager is looked up when asked for, not captured, so the name goes to the document
    // in use at that time; with the inspector or its controller gone the lookup gives null.
    zvNameUndoStepsOfControl(*control, [weak]() -> UndoManager* {
      Ref<ZCKInspectorViewController> self = weak.lock();
      return self && self->dvc() ? self->dvc()->undoManager() : nullptr;
    }, undoName);
  }
  if (ZCKBaseDocumentViewController* controller = dvc()) control->bind(binding, controller, keyPath, options);
}

void ZCKInspectorViewController::bindAll() {
  ZCKBaseDocumentViewController* controller = dvc();
  if (!controller) return;
  for (const BoundControl& b : m_bound)
    if (Ref<Control> c = b.control.lock()) c->bind(b.binding, controller, b.keyPath, b.options);
}

// Needs no controller, so the controls are also released from one that has already gone.
void ZCKInspectorViewController::unbindAll() {
  for (const BoundControl& b : m_bound)
    if (Ref<Control> c = b.control.lock()) c->unbind(b.binding);
}

void ZCKInspectorViewController::setUndoActionName(const QString& name) const {
  if (UndoManager* undo = dvc() ? dvc()->undoManager() : nullptr) undo->setActionName(name);
}

Ref<TextField> ZCKInspectorViewController::lengthField(const QString& keyPath, const QString& undoName, bool signedLength) {
  Ref<TextField> field = TextField::create(makeRect(0, 0, 90, 22));
  Ref<ZCKUnitsFormatter> formatter = ZCKUnitsFormatter::create();
  if (signedLength) formatter->minimum.reset();
  field->setFormatter(formatter.get());
  bindControl(field.get(), ValueBinding, keyPath, undoName);
  return field;
}

Ref<TextField> ZCKInspectorViewController::numberField(const QString& keyPath, const QString& undoName, double minimum,
                                                      double maximum) {
  Ref<TextField> field = TextField::create(makeRect(0, 0, 70, 22));
  auto formatter = make<NumberFormatter>();
  formatter->minimum = minimum;
  formatter->maximum = maximum;
  formatter->maximumFractionDigits = 2;
  field->setFormatter(formatter.get());
  bindControl(field.get(), ValueBinding, keyPath, undoName);
  return field;
}

Ref<Button> ZCKInspectorViewController::checkbox(const QString& title, const QString& keyPath, const QString& undoName) {
  Ref<Button> box = Button::checkboxWithTitle(title, QString());
  bindControl(box.get(), ValueBinding, keyPath, undoName);
  return box;
}

// ---- Observing the document view controller -------------------------------------------

void ZCKInspectorViewController::observeDvcKeyPath(const QString& keyPath, std::function<void()> handler) {
  // The list grows only while nothing is registered. Otherwise startObserving would return early
  // on m_observing and skip the new entry, and stopObserving would later remove an observer that
  // was never added.
  const bool was = m_observing;
  stopObserving();
  m_observed.emplace_back(keyPath, std::move(handler));
  if (was || dvc()) startObserving();
}

void ZCKInspectorViewController::startObserving() {
  Ref<ZCKBaseDocumentViewController> controller = m_dvc.lock();
  if (m_observing || !controller) return;
  // The context is the entry's position plus one, so the first entry has 1 and a null context
  // never stands for an entry. Context 2 leads observeValueForKeyPath back to m_observed[1].
  for (size_t i = 0; i < m_observed.size(); ++i)
    controller->addObserver(this, m_observed[i].first, 0, reinterpret_cast<void*>(i + 1));
  m_observing = true;
}

void ZCKInspectorViewController::stopObserving() {
  if (!m_observing) return;
  // Cleared before the controller is looked up: if it is gone there is nothing to remove, yet
  // startObserving must be free to register with the next one.
  m_observing = false;
  Ref<ZCKBaseDocumentViewController> controller = m_dvc.lock();
  if (!controller) return;
  for (size_t i = 0; i < m_observed.size(); ++i)
    controller->removeObserver(this, m_observed[i].first, reinterpret_cast<void*>(i + 1));
}

void ZCKInspectorViewController::observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change,
                                                        void* context) {
  const size_t index = reinterpret_cast<size_t>(context);
  // Only changes of the current controller with a context in range belong to the list; others go
  // to the base class.
  if (object == dvc() && index >= 1 && index <= m_observed.size()) {
    // The handler may drop the last outside reference to this inspector, so one is held until it
    // returns.
    Ref<ZCKInspectorViewController> hold(this);
    if (m_observed[index - 1].second) m_observed[index - 1].second();
    return;
  }
  ViewController::observeValueForKeyPath(keyPath, object, change, context);
}

// ---- Element inspectors ---------------------------------------------------------------------

void ZCKElementInspectorViewController::synchronizeFontDisplay() {
  ZCKBaseDocumentViewController* controller = dvc();
  if (!controller) return;
  // The first font found is the reference, and elements without one are skipped. For elements with
  // no font, a 12 point font and a 14 point one, the 12 point font is shown and multiple is true.
  Value reference;
  bool multiple = false;
  for (Element* e : controller->selectedElements()) {
    const Value font = e->valueForKey(StyleFontFont);
    if (font.isNil()) continue;
    if (reference.isNil()) reference = font;
    else if (!multiple && !reference.isEqual(font)) multiple = true;
  }
  auto* font = reference.as<Font>();
  if (!font) return;
  // The assistant learns the family even without a widget application; only the font panel needs
  // one.
  ZVFontAssistant::sharedFontAssistant().setSelectedFontFamily(font->familyName());
  if (haveWidgetApplication()) FontPanel::shared().setPanelFont(font, multiple);
}

// ---- Panel and document inspectors --------------------------------------------------------

void ZCKPanelInspectorViewController::buildControls(FormBuilder& form) {
  // The temporary Ref ends with the statement and bindControl keeps a weak reference, so the form
  // must take hold of the control within the call.
  form.row(localized("Border:"), checkbox(localized("Stroked"), ZCKElementsSelectionPath + StyleStrokeEnabled, localized("Stroke"))
                                    .get());
  form.row(localized("Stroke:"), lengthField(ZCKElementsSelectionPath + StyleStrokeWidth, localized("Stroke Width")).get());
}

void ZCKDocumentInspectorViewController::buildControls(FormBuilder& form) {
  m_pageSize = TextField::labelWithString(QString());
  m_pageSize->setFrameSize({150, 18});
  form.row(localized("Page size:"), m_pageSize.get());
  // Another comic, or the comic's page format (Page Setup), changes the size shown: read
  // once the comic has laid its pages out for it.
  observeDvcKeyPath(QStringLiteral("comic.pageFormat"), [this] {
    // The inspector may be released before the turn ends, hence the weak reference.
    RunLoop::performAtEndOfTurn([weak = WeakRef<ZCKDocumentInspectorViewController>(this)] {
      if (Ref<ZCKDocumentInspectorViewController> self = weak.lock()) self->updatePageSize();
    });
  });
}

void ZCKDocumentInspectorViewController::viewDidLoad() {
  // The base call sets the controller through which updatePageSize reads the document, so it has
  // to come first.
  ZCKInspectorViewController::viewDidLoad();
  updatePageSize();
}

void ZCKDocumentInspectorViewController::updatePageSize() {
  // Without a controller, or with a document of another class, the label is emptied. The label
  // itself is null until buildControls has run.
  auto* doc = dvc() ? dynamic_cast<ZCKDocument*>(dvc()->document()) : nullptr;
  if (m_pageSize) m_pageSize->setStringValue(doc ? doc->pageSizeStr() : QString());
}

void ZCKInspectorViewController::showPopover(Popover* popover, Object* sender) {
  auto* view = dynamic_cast<View*>(sender);
  // A view's frame is in its superview's coordinates, so the superview is the view to show
  // relative to; a sender that is no view, or has no superview, shows nothing.
  if (popover && view && view->superview()) popover->showRelativeToRect(view->frame(), view->superview(), RectEdge::MinY);
}

}  // namespace vg
