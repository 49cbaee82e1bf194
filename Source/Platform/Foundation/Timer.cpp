#include "Platform/Foundation/Timer.h"

#include <QCoreApplication>
#include <QTimer>
#include <cmath>
#include <limits>

#include "Platform/Foundation/RunLoop.h"

namespace vg {

VG_DEFINE_CLASS(Timer)

namespace {
constexpr double MinimumInterval = 0.0001;  // a repeating timer never spins
constexpr double FireSlack = 0.0005;        // a wake-up this early counts as on time

// Runs the block now on the main thread, else queues it there.
void onMain(RunLoop::Block block) {
  if (RunLoop::isMainThread()) block();
  else RunLoop::performOnMainThread(std::move(block), false);
}
}  // namespace

Timer::~Timer() {
  if (!m_qtimer) return;
  if (RunLoop::isMainThread()) delete m_qtimer;
  else m_qtimer->deleteLater();
}

Date Timer::distantFuture() { return Date{63113904000.0}; }  // the first day of the year 4001

Ref<Timer> Timer::scheduledTimer(double interval, bool repeats, Block block) {
  Ref<Timer> timer = make<Timer>();
  if (!(interval > 0)) interval = 0;
  timer->m_interval = interval;
  timer->m_repeats = repeats;
  timer->m_block = std::move(block);
  timer->m_fireDate = Date::now().secondsSinceReferenceDate + interval;
  timer->m_valid = true;
  if (RunLoop::hasMainLoop()) timer->m_runLoopHold = timer;
  onMain([timer] { timer->arm(); });
  return timer;
}

void Timer::arm() {
  if (!m_valid || !RunLoop::hasMainLoop()) return;
  if (!m_qtimer) {
    m_qtimer = new QTimer;
    m_qtimer->setSingleShot(true);
    m_qtimer->setTimerType(Qt::PreciseTimer);
    WeakRef<Timer> weak(this);
    QObject::connect(m_qtimer, &QTimer::timeout, m_qtimer, [weak] {
      if (Ref<Timer> self = weak.lock()) self->timeout();
    });
  }
  double date = m_fireDate.load();
  if (date >= distantFuture().secondsSinceReferenceDate) {
    m_qtimer->stop();
    return;
  }
  double ms = std::ceil((date - Date::now().secondsSinceReferenceDate) * 1000.0);
  ms = std::clamp(ms, 0.0, double(std::numeric_limits<int>::max()));
  m_qtimer->start(int(ms));
}

void Timer::timeout() {
  if (!m_valid) return;
  double now = Date::now().secondsSinceReferenceDate;
  double date = m_fireDate.load();
  if (now + FireSlack < date) {  // woke early or the delay was too long for one wait
    arm();
    return;
  }
  Ref<Timer> keep(this);
  if (m_repeats) {
    // The next firing keeps to the schedule; missed firings are skipped, not repeated.
    double step = std::max(m_interval, MinimumInterval);
    double next = date + step * (std::floor((now - date) / step) + 1);
    m_fireDate = next;
    arm();
  }
  if (m_block) m_block(*this);
  if (!m_repeats) invalidateOnMain();
}

void Timer::fire() {
  if (!m_valid) return;
  Ref<Timer> keep(this);
  if (m_block) m_block(*this);
  if (!m_repeats) invalidate();
}

void Timer::setFireDate(const Date& date) {
  if (!m_valid) return;
  m_fireDate = date.secondsSinceReferenceDate;
  Ref<Timer> self(this);
  onMain([self] { self->arm(); });
}

void Timer::invalidate() {
  m_valid = false;
  Ref<Timer> self(this);
  onMain([self] { self->invalidateOnMain(); });
}

void Timer::invalidateOnMain() {
  m_valid = false;
  if (m_qtimer) m_qtimer->stop();
  Ref<Timer> released = std::move(m_runLoopHold);  // may be the last reference; dies after this scope
}

}  // namespace vg
