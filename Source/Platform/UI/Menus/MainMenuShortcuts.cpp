/*
 * Offers key presses to the main menu before the focused widget sees them, through an event filter
 * on the application. A press that passes the early checks is translated into an Event, and the
 * menu's answer decides whether the widget still gets it.
 */
#include "Platform/UI/Menus/MainMenuShortcuts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Events/QtEventTranslation.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/UI/Windows/WindowWidget.h"

namespace vg {

namespace {

class MainMenuKeyFilter : public QObject {
 public:
  explicit MainMenuKeyFilter(QObject* parent) : QObject(parent) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Plain typing, with neither Ctrl nor Meta held, goes straight to the widget.
    if (!(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) return false;
    Menu* menu = Menu::mainMenu();
    if (!menu || EventSource::shared().isTracking()) return false;
    // A Qt text field keeps its own editing keys.
    if (qobject_cast<QLineEdit*>(watched)) {
      for (auto standard : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::SelectAll,
                            QKeySequence::Undo, QKeySequence::Redo})
        if (key->matches(standard)) return false;
    }
    QWidget* top = static_cast<QWidget*>(watched)->window();
    auto* windowWidget = dynamic_cast<WindowWidget*>(top);
    Window* window = windowWidget ? windowWidget->ownerWindow() : nullptr;
    Ref<Event> translated = eventFromQt(event, window, top->height());
    if (!translated || translated->type() != EventType::KeyDown) return false;
    // The Ref holds the menu during the call, in case the action replaces the main menu; true
    // stops the key here.
    return Ref<Menu>(menu)->performKeyEquivalent(*translated);
  }
};

}  // namespace

void installMainMenuShortcuts() {
  static bool installed = false;
  // Without an application the flag stays unset, so a later call can still install the filter.
  if (installed || !qApp) return;
  installed = true;
  qApp->installEventFilter(new MainMenuKeyFilter(qApp));
}

}  // namespace vg
