/*
 * Runs the sheet that picks an exporter. A click on a segment, or setSelectedExporterClass acting
 * as one, reaches selectExporter, which makes a fresh exporter, makes it current and fits its
 * options view into the sheet. next and cancel only end the sheet with a code, and sheetDidEnd
 * acts on that code. The segments and the selection share one index into
 * ZCKExporterFactory::availableExporters(). The main window has to be set before show, and the
 * comic and display name before a segment is chosen, since the exporter is made from them.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Exporting/ZCKExportersWindowController.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Exporting/ZCKExporterViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/ZCKExporterDelegate.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/SegmentedControl.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/InterfaceFiles/InterfaceBuilder.h"
#include "Platform/UI/Windows/ModalSession.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZCKExportersWindowController)

void ZCKExportersWindowController::describe(ClassBuilder<ZCKExportersWindowController>& b) {
  b.action("selectExporter:", &ZCKExportersWindowController::selectExporter);
  b.action("next:", &ZCKExportersWindowController::next);
  b.action("cancel:", &ZCKExportersWindowController::cancel);
}

ZCKExportersWindowController::~ZCKExportersWindowController() {
  // The exporter is reference counted and points back here with a plain pointer, so it can outlive
  // this controller; clearing the pointer keeps it from dangling.
  if (m_currentExporter) m_currentExporter->setController(nullptr);
}

Ref<ZCKExportersWindowController> ZCKExportersWindowController::exportersWindowControllerForComic(Comic* comic) {
  auto controller = make<ZCKExportersWindowController>();
  controller->m_comic = Ref<Comic>(comic);
  return controller;
}

void ZCKExportersWindowController::setMainWindow(Window* window) { m_mainWindow = Ref<Window>(window); }

ZCKExporterDelegate* ZCKExportersWindowController::delegate() const {
  // The delegate is held weakly: once it is gone, or if it is of another class, the cast gives
  // null and sheetDidEnd tells no one.
  return dynamic_cast<ZCKExporterDelegate*>(m_delegate.lock().get());
}

void ZCKExportersWindowController::setOutlets(SegmentedControl* exporters, View* options, Button* next, Button* cancel) {
  m_exportersSegmentedControl = Ref<SegmentedControl>(exporters);
  m_exporterOptions = Ref<View>(options);
  m_nextButton = Ref<Button>(next);
  m_cancelButton = Ref<Button>(cancel);
}

void ZCKExportersWindowController::setCurrentExporter(ZCKExporterViewController* exporter) {
  // The old exporter is detached before the new one is attached, so a replaced exporter no longer
  // points here. Passing null leaves no current exporter.
  if (m_currentExporter) m_currentExporter->setController(nullptr);
  m_currentExporter = Ref<ZCKExporterViewController>(exporter);
  if (m_currentExporter) m_currentExporter->setController(this);
}

void ZCKExportersWindowController::loadWindow() {
  InterfaceBuilderRegistry::shared().instantiate(QStringLiteral("ZCKExportersWindowController"), this);
}

void ZCKExportersWindowController::windowDidLoad() {
  WindowController::windowDidLoad();
  populateSegmentedControl();
}

void ZCKExportersWindowController::populateSegmentedControl() {
  SegmentedControl* control = m_exportersSegmentedControl.get();
  if (!control) return;
  const std::vector<ZCKExporterDescription>& exporters = ZCKExporterFactory::availableExporters();
  control->setSegmentCount(int(exporters.size()));
  for (size_t i = 0; i < exporters.size(); ++i) {
    control->setLabel(exporters[i].toolName, int(i));
    control->setToolTip(exporters[i].toolDescription, int(i));
  }
}

void ZCKExportersWindowController::setSelectedExporterClass(const QString& className) {
  // Called for its effect: the window has to be loaded before the segmented control outlet is used
  // below.
  window();
  const std::vector<ZCKExporterDescription>& exporters = ZCKExporterFactory::availableExporters();
  for (size_t i = 0; i < exporters.size(); ++i) {
    if (exporters[i].className != className) continue;
    if (m_exportersSegmentedControl) m_exportersSegmentedControl->setSelectedSegment(int(i));
    // The control goes along as the sender because selectExporter reads the chosen segment from
    // it; with no control it would find -1 and do nothing.
    Application::shared().sendAction(QStringLiteral("selectExporter:"), this, m_exportersSegmentedControl.get());
    return;
  }
  ZVLogWarn("no exporter of class: %@", className);
}

void ZCKExportersWindowController::selectExporter(Object* sender) {
  auto* control = dynamic_cast<SegmentedControl*>(sender);
  const std::vector<ZCKExporterDescription>& exporters = ZCKExporterFactory::availableExporters();
  const int segment = control ? control->selectedSegment() : -1;
  // With three exporters, segments 0 to 2 pass; -1 (no control or no selection) and anything from
  // 3 up change nothing.
  if (segment < 0 || size_t(segment) >= exporters.size()) return;
  Ref<ZCKExporterViewController> exporter =
      ZCKExporterViewController::exporterForComic(exporters[size_t(segment)].className, m_comic.get(), m_displayName);
  if (!exporter) return;
  setCurrentExporter(exporter.get());
  setNextEnabled(true);
  View* container = m_exporterOptions.get();
  if (!container) return;
  // Walks a copy of the list, since removeFromSuperview changes the container's own list during
  // the loop.
  for (const Ref<View>& subview : std::vector<Ref<View>>(container->subviews())) subview->removeFromSuperview();
  View* options = exporter->optionsView();
  const double containerHeight = container->frame().size.height;
  const double optionsHeight = options->frame().size.height;
  options->setFrame(makeRect(0, 0, container->frame().size.width, optionsHeight));
  // The sheet grows or shrinks by the difference; the container follows it.
  Rect frame = window()->frame();
  // Options 180 high in a container 120 high give a delta of 60: the origin moves down by 60 and
  // the height grows by 60, so the top edge stays where it was. Shorter options give a negative
  // delta and raise the bottom edge instead.
  const float delta = float(optionsHeight - containerHeight);
  frame.origin.y -= delta;
  frame.size.height += delta;
  window()->setFrame(frame, true);
  // Comes after the window's new frame, so the container ends exactly as high as the options
  // whatever the window's resizing did to it.
  container->setFrame(makeRect(container->frame().origin.x, container->frame().origin.y,
                               container->frame().size.width, optionsHeight));
  options->setAutoresizingMask(ViewWidthSizable | ViewMinYMargin);
  container->addSubview(options);
}

void ZCKExportersWindowController::show() {
  if (!m_mainWindow) return;
  // The callback owns this reference, so the controller lives until the sheet has ended even if
  // its creator lets go of it.
  Ref<ZCKExportersWindowController> self(this);
  beginSheet(m_mainWindow.get(), window(), [self](ModalResponse code) { self->sheetDidEnd(int(code)); });
}

void ZCKExportersWindowController::next(Object*) { endSheet(m_mainWindow.get(), window(), ModalResponse(NextCode)); }

void ZCKExportersWindowController::cancel(Object*) { endSheet(m_mainWindow.get(), window(), ModalResponse(CancelCode)); }

void ZCKExportersWindowController::setNextEnabled(bool enabled) {
  if (m_nextButton) m_nextButton->setEnabled(enabled);
}

void ZCKExportersWindowController::keyDown(Event& event) {
  const QString& key = event.characters();
  // Return sends "\r" and the keypad's Enter 0x03. While Next is disabled, neither key ends the
  // sheet and both go on to the base class.
  if ((key == QLatin1String("\r") || key == QString(QChar(0x03))) && m_nextButton && m_nextButton->isEnabled()) {
    next(m_nextButton.get());
    return;
  }
  if (key == QString(QChar(0x1B))) {
    cancel(m_cancelButton.get());
    return;
  }
  WindowController::keyDown(event);
}

void ZCKExportersWindowController::sheetDidEnd(int code) {
  // Any other code is ignored: the window is not ordered out and the delegate hears nothing.
  if (code != NextCode && code != CancelCode) return;
  window()->orderOut();
  // Starting the exporter or calling the delegate may drop the last outside reference, so one is
  // held until both calls are over.
  Ref<ZCKExportersWindowController> hold(this);
  if (code == NextCode && m_currentExporter) m_currentExporter->exportInWindow(m_mainWindow.get());
  if (ZCKExporterDelegate* d = delegate()) d->exportDidEnd(nullptr);
}

}  // namespace vg
