// The export sheet: one segment per exporter of the export menu, the chosen exporter's
// options below, Cancel and Next. Next ends the sheet and starts the exporter on the
// document window (its save panel, then the pages); either button tells the delegate
// that the sheet ended.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Exporting/ZCKExporterViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Platform/UI/Controllers/WindowController.h"
#include "Platform/UI/Controls/SegmentedControl.h"

namespace vg {

class Button;
class Comic;
class SegmentedControl;
class View;
class ZCKExporterDelegate;
class ZCKExporterViewController;

class ZCKExportersWindowController : public WindowController {
  VG_OBJECT(ZCKExportersWindowController, WindowController)

 public:
  // The sheet's return codes.
  static constexpr int NextCode = 1;
  static constexpr int CancelCode = 0;

  ZCKExportersWindowController() = default;
  ~ZCKExportersWindowController() override;
  static void describe(ClassBuilder<ZCKExportersWindowController>& b);
  static Ref<ZCKExportersWindowController> exportersWindowControllerForComic(Comic* comic);

  Comic* comic() const { return m_comic.get(); }
  Window* mainWindow() const { return m_mainWindow.get(); }
  void setMainWindow(Window* window);
  const QString& displayName() const { return m_displayName; }
  void setDisplayName(const QString& name) { m_displayName = name; }
  ZCKExporterDelegate* delegate() const;
  void setDelegate(Object* delegate) { m_delegate = WeakRef<Object>(delegate); }
  ZCKExporterViewController* currentExporter() const { return m_currentExporter.get(); }
  void setCurrentExporter(ZCKExporterViewController* exporter);

  void loadWindow() override;
  void windowDidLoad() override;
  // Selects the exporter's segment (a class name of the export menu) as a click would.
  void setSelectedExporterClass(const QString& className);
  void selectExporter(Object* sender);
  // Shows the sheet on the main window.
  void show();
  void next(Object* sender);
  void cancel(Object* sender);
  void setNextEnabled(bool enabled);
  // Return presses Next and Escape Cancel, wherever the keyboard is in the sheet.
  void keyDown(Event& event) override;

  Button* nextButton() const { return m_nextButton.get(); }
  Button* cancelButton() const { return m_cancelButton.get(); }
  SegmentedControl* exportersSegmentedControl() const { return m_exportersSegmentedControl.get(); }
  View* exporterOptions() const { return m_exporterOptions.get(); }
  void setOutlets(SegmentedControl* exporters, View* options, Button* next, Button* cancel);

 private:
  void populateSegmentedControl();
  void sheetDidEnd(int code);

  Ref<ZCKExporterViewController> m_currentExporter;
  Ref<Button> m_nextButton, m_cancelButton;
  Ref<SegmentedControl> m_exportersSegmentedControl;
  Ref<View> m_exporterOptions;
  Ref<Comic> m_comic;
  Ref<Window> m_mainWindow;
  QString m_displayName;
  WeakRef<Object> m_delegate;
};

}  // namespace vg
