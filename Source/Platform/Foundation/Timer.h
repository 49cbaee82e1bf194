// Timers on the main run loop: one-shot or repeating, with a movable fire date.
#pragma once
#include <atomic>
#include <functional>
#include <memory>

#include "Platform/Foundation/Runtime.h"

class QTimer;

namespace vg {

class Timer : public Object {
  VG_OBJECT(Timer, Object)
 public:
  using Block = std::function<void(Timer&)>;

  Timer() = default;
  ~Timer() override;

  // A timer on the main run loop that first fires after `interval` seconds; the run loop
  // keeps it until it is invalidated (a one-shot timer invalidates itself after firing).
  static Ref<Timer> scheduledTimer(double interval, bool repeats, Block block);
  // A date so far ahead that a timer set to it never fires: the paused state.
  static Date distantFuture();

  // Calls the block now; a one-shot timer is then invalidated. Nothing once invalid.
  void fire();
  Date fireDate() const { return Date{m_fireDate.load()}; }
  // Moves the next firing; the distant future pauses the timer.
  void setFireDate(const Date& date);
  double timeInterval() const { return m_interval; }
  bool repeats() const { return m_repeats; }
  bool isValid() const { return m_valid.load(); }
  // Stops the timer for good and lets the run loop release it.
  void invalidate();

 private:
  void arm();
  void timeout();
  void invalidateOnMain();

  Block m_block;
  double m_interval = 0;
  bool m_repeats = false;
  std::atomic<double> m_fireDate{0};
  std::atomic<bool> m_valid{false};
  Ref<Timer> m_runLoopHold;  // the run loop's reference while valid
  QTimer* m_qtimer = nullptr;  // lives on the main thread
};

}  // namespace vg
