// Input events as the responders see them: type, modifier bits, location in the
// window (y growing upwards), click count, deltas, magnification, key code and text.
#pragma once
#include <QString>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class Window;

// The platform's numbering, so masks are 1 << type.
enum class EventType : int {
  None = 0,
  LeftMouseDown = 1,
  LeftMouseUp = 2,
  RightMouseDown = 3,
  RightMouseUp = 4,
  MouseMoved = 5,
  LeftMouseDragged = 6,
  RightMouseDragged = 7,
  MouseEntered = 8,
  MouseExited = 9,
  KeyDown = 10,
  KeyUp = 11,
  FlagsChanged = 12,
  ApplicationDefined = 15,
  Periodic = 16,
  CursorUpdate = 17,
  Rotate = 18,
  ScrollWheel = 22,
  OtherMouseDown = 25,
  OtherMouseUp = 26,
  OtherMouseDragged = 27,
  Magnify = 30,
};

// Where a gesture stands (magnify, rotate), in the platform's values.
enum class EventPhase : int { None = 0, Began = 1, Stationary = 2, Changed = 4, Ended = 8, Cancelled = 16, MayBegin = 32 };

using EventMask = uint64_t;
constexpr EventMask eventMaskFor(EventType type) { return EventMask(1) << int(type); }
inline constexpr EventMask EventMaskAny = ~EventMask(0);
inline constexpr EventMask EventMaskMouseTracking =
    eventMaskFor(EventType::LeftMouseDragged) | eventMaskFor(EventType::LeftMouseUp);

// Modifier bits of the platform. Qt's Control is Command, Alt is Option, Meta is Control.
enum ModifierFlags : uint64_t {
  ModifierCapsLock = 1ull << 16,
  ModifierShift = 1ull << 17,
  ModifierControl = 1ull << 18,
  ModifierOption = 1ull << 19,
  ModifierCommand = 1ull << 20,
  ModifierNumericPad = 1ull << 21,
  ModifierFunction = 1ull << 23,
  ModifierDeviceIndependentMask = 0xffff0000ull,
};

class Event : public Object {
  VG_OBJECT(Event, Object)

 public:
  Event() = default;

  static Ref<Event> mouseEvent(EventType type, Point locationInWindow, uint64_t modifierFlags, Window* window,
                               int clickCount = 1, double timestamp = -1);
  static Ref<Event> keyEvent(EventType type, uint64_t modifierFlags, Window* window, const QString& characters,
                             const QString& charactersIgnoringModifiers, bool isARepeat, int keyCode,
                             double timestamp = -1);
  // Periodic, application-defined and other events without a location.
  static Ref<Event> otherEvent(EventType type, Window* window = nullptr, double timestamp = -1);
  static Ref<Event> scrollEvent(Point locationInWindow, double deltaX, double deltaY, uint64_t modifierFlags,
                                Window* window, bool precise = false);
  static Ref<Event> enterExitEvent(EventType type, Point locationInWindow, Window* window, int64_t trackingNumber,
                                   void* userData);
  static Ref<Event> gestureEvent(EventType type, Point locationInWindow, double amount, uint64_t modifierFlags,
                                 Window* window, EventPhase phase = EventPhase::Changed);

  EventType type() const { return m_type; }
  EventMask mask() const { return eventMaskFor(m_type); }
  uint64_t modifierFlags() const { return m_modifierFlags; }
  // Seconds since the program started.
  double timestamp() const { return m_timestamp; }
  Window* window() const;
  Point locationInWindow() const { return m_location; }
  int clickCount() const { return m_clickCount; }
  int buttonNumber() const { return m_buttonNumber; }
  double deltaX() const { return m_deltaX; }
  double deltaY() const { return m_deltaY; }
  double scrollingDeltaX() const { return m_deltaX; }
  double scrollingDeltaY() const { return m_deltaY; }
  bool hasPreciseScrollingDeltas() const { return m_precise; }
  double magnification() const { return m_magnification; }
  double rotation() const { return m_rotation; }
  EventPhase phase() const { return m_phase; }
  int keyCode() const { return m_keyCode; }
  const QString& characters() const { return m_characters; }
  const QString& charactersIgnoringModifiers() const { return m_charactersIgnoringModifiers; }
  bool isARepeat() const { return m_isARepeat; }
  int64_t trackingNumber() const { return m_trackingNumber; }
  void* userData() const { return m_userData; }

  void setDeltas(double dx, double dy) { m_deltaX = dx; m_deltaY = dy; }
  void setButtonNumber(int button) { m_buttonNumber = button; }
  void setLocationInWindow(Point p) { m_location = p; }
  // Events made by the system itself (a loop's closing mouse-up), not by the user.
  bool isSynthetic() const { return m_synthetic; }
  void setSynthetic(bool synthetic) { m_synthetic = synthetic; }

  // Seconds since the program started, the clock of every timestamp.
  static double currentTimestamp();
  QString description() const override;

 private:
  void setWindow(Window* window);

  EventType m_type = EventType::None;
  uint64_t m_modifierFlags = 0;
  double m_timestamp = 0;
  WeakRef<Window> m_window;
  Point m_location;
  int m_clickCount = 0;
  int m_buttonNumber = 0;
  double m_deltaX = 0, m_deltaY = 0;
  bool m_precise = false;
  double m_magnification = 0;
  double m_rotation = 0;
  EventPhase m_phase = EventPhase::None;
  int m_keyCode = 0;
  QString m_characters;
  QString m_charactersIgnoringModifiers;
  bool m_isARepeat = false;
  int64_t m_trackingNumber = 0;
  void* m_userData = nullptr;
  bool m_synthetic = false;
};

// Whether the event type is a press, drag or release of any mouse button.
bool isMouseButtonEvent(EventType type);

}  // namespace vg
