// The one panel in which the user edits a date token: its date, its date and time
// styles (one menu of formats, each showing the date in its style) and whether it
// updates to the current date when the document opens. It opens next to a point of a
// window, fades in, and fades out and tells its delegate when it loses key status.
#pragma once
#include <memory>

#include "Dozoruzidov/ZVAppKit/NibControllers/ZVNibController.h"
#include "Platform/Foundation/Value.h"

class QVariantAnimation;

namespace vg {

class Menu;
class Notification;
class PopUpButton;
class View;
class Window;
class ZVDateEditorPanelController;
class ZVTitlelessKeyWindow;

class ZVDateEditorPanelDelegate {
 public:
  virtual ~ZVDateEditorPanelDelegate() = default;
  virtual void dateFormatDidChangeForDateEditor(ZVDateEditorPanelController& editor) = 0;
  virtual void dateEditorPanelDidClose(ZVDateEditorPanelController& editor) = 0;
};

class ZVDateEditorPanelController : public ZVNibController {
  VG_OBJECT(ZVDateEditorPanelController, ZVNibController)

 public:
  // The fade of opening and closing, in milliseconds.
  static constexpr int FadeMilliseconds = 250;

  ZVDateEditorPanelController() = default;
  ~ZVDateEditorPanelController() override;
  // The one instance, made on first use.
  static ZVDateEditorPanelController& shared();
  static void describe(ClassBuilder<ZVDateEditorPanelController>& b);
  QString nibName() const override { return objectClass().name(); }

  // Rebuilds the menu, starts observing, hides the calendar and fades the panel in
  // next to the point (screen coordinates) as a child of the window.
  void openAtLocation(Point point, Window* window);
  void setDateToToday(Object* sender);
  bool calendarShown() const { return m_calendarShown; }
  void setCalendarShown(bool shown);

  Date date() const { return m_date; }
  void setDate(const Date& date);
  uint64_t dateStyle() const { return m_dateStyle; }
  void setDateStyle(uint64_t style);
  uint64_t timeStyle() const { return m_timeStyle; }
  void setTimeStyle(uint64_t style);
  // The date style in the upper 16 bits, the time style in the lower.
  uint32_t dateAndTimeStyle() const;
  void setDateAndTimeStyle(uint32_t styles);
  bool updateOnOpen() const { return m_updateOnOpen; }
  void setUpdateOnOpen(bool update);

  Object* delegate() const { return m_delegate.lock().get(); }
  void setDelegate(Object* delegate) { m_delegate = WeakRef<Object>(delegate); }
  bool isObserving() const { return m_isObserving; }

  // Outlets, set by the interface file.
  ZVTitlelessKeyWindow* window() const { return m_window.get(); }
  Menu* menu() const { return m_menu.get(); }
  View* calendarView() const { return m_calendarView.lock().get(); }
  void setOutlets(ZVTitlelessKeyWindow* window, Menu* menu, View* calendarView, PopUpButton* formatPopUp);

  void observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change, void* context) override;

 private:
  void setUp();
  void rebuildDateMenu();
  void startObserving();
  void stopObserving();
  void fade(bool in);
  void fadeEnded();
  void windowLostKey(const Notification& notification);

  Ref<ZVTitlelessKeyWindow> m_window;
  Ref<Menu> m_menu;
  WeakRef<View> m_calendarView;
  WeakRef<PopUpButton> m_formatPopUp;
  bool m_isObserving = false;
  bool m_calendarShown = true;
  bool m_updateOnOpen = false;
  Date m_date;
  WeakRef<Object> m_delegate;
  uint64_t m_dateStyle = 0, m_timeStyle = 0;
  std::unique_ptr<QVariantAnimation> m_animation;
};

}  // namespace vg
