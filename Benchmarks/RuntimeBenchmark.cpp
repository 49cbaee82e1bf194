// The runtime's hot operations: key-value coding through the property table, an observed
// setter, a notification post and the log gate, each beside its peer in the same run:
// Qt's object model reading a property by name, setting a property with and without a
// connected slot, and, for the gate, one relaxed load of a threshold.
#include <benchmark/benchmark.h>

#include <QObject>
#include <QVariant>
#include <atomic>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Runtime.h"

namespace vg {
namespace {

class Sample : public Object {
  VG_OBJECT(Sample, Object)
 public:
  static void describe(ClassBuilder<Sample>& b) { b.property("width", &Sample::width, &Sample::setWidth); }
  double width() const { return m_width; }
  void setWidth(double w) { setAndNotify(m_width, w, QStringLiteral("width")); }

 private:
  double m_width = 1;
};
VG_DEFINE_CLASS(Sample)

class Watcher : public Object {
 public:
  void observeValueForKeyPath(const QString&, Object*, const Change& change, void*) override {
    benchmark::DoNotOptimize(change.newValue);
  }
};

void ValueForKey(benchmark::State& state) {
  Ref<Sample> s = make<Sample>();
  const QString key = QStringLiteral("width");
  for (auto _ : state) benchmark::DoNotOptimize(s->valueForKey(key));
}
BENCHMARK(ValueForKey);

void UnobservedSetter(benchmark::State& state) {
  Ref<Sample> s = make<Sample>();
  double w = 0;
  for (auto _ : state) s->setWidth(w += 1);
}
BENCHMARK(UnobservedSetter);

void ObservedSetter(benchmark::State& state) {
  Ref<Sample> s = make<Sample>();
  Ref<Watcher> watcher = make<Watcher>();
  s->addObserver(watcher.get(), QStringLiteral("width"), ObservingOptionNew | ObservingOptionOld);
  double w = 0;
  for (auto _ : state) s->setWidth(w += 1);
  s->removeObserver(watcher.get(), QStringLiteral("width"));
}
BENCHMARK(ObservedSetter);

void NotificationPost(benchmark::State& state) {
  NotificationCenter& nc = NotificationCenter::defaultCenter();
  Ref<Object> observer = make<Object>();
  Ref<Object> sender = make<Object>();
  int64_t calls = 0;
  nc.addObserver(observer.get(), [&](const Notification&) { ++calls; }, QStringLiteral("BenchPing"), sender.get());
  Ref<Notification> n = Notification::create(QStringLiteral("BenchPing"), sender.get());
  for (auto _ : state) nc.postNotification(*n);
  benchmark::DoNotOptimize(calls);
  nc.removeObserver(observer.get());
}
BENCHMARK(NotificationPost);

// The gate starts at WARN until the log is configured.
void LogGateRefused(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ZVShouldLog(ZVLogLevelDebug, VG_FUNCTION_NAME));
}
BENCHMARK(LogGateRefused);

void LogGateAccepted(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ZVShouldLog(ZVLogLevelError, VG_FUNCTION_NAME));
}
BENCHMARK(LogGateAccepted);

// The peers, on QObject's own "objectName" property and its change signal.
void ValueForKey_QtPeer(benchmark::State& state) {
  QObject object;
  object.setObjectName(QStringLiteral("sample"));
  for (auto _ : state) benchmark::DoNotOptimize(object.property("objectName"));
}
BENCHMARK(ValueForKey_QtPeer);

// Alternates between two names, so that every set is a change.
void setNamesRepeatedly(benchmark::State& state, QObject& object) {
  const QString names[2] = {QStringLiteral("a"), QStringLiteral("b")};
  int i = 0;
  for (auto _ : state) object.setObjectName(names[i ^= 1]);
}

void UnobservedSetter_QtPeer(benchmark::State& state) {
  QObject object;
  setNamesRepeatedly(state, object);
}
BENCHMARK(UnobservedSetter_QtPeer);

// A connected slot is the peer of both an observed setter and a posted notification.
void ObservedSetterAndNotification_QtPeer(benchmark::State& state) {
  QObject object;
  int64_t calls = 0;
  QObject::connect(&object, &QObject::objectNameChanged, [&](const QString&) { ++calls; });
  setNamesRepeatedly(state, object);
  benchmark::DoNotOptimize(calls);
}
BENCHMARK(ObservedSetterAndNotification_QtPeer);

std::atomic<int> floorThreshold{int(ZVLogLevelWarn)};

void LogGate_AtomicThresholdFloor(benchmark::State& state) {
  int level = int(ZVLogLevelDebug);
  for (auto _ : state) {
    benchmark::DoNotOptimize(level);
    benchmark::DoNotOptimize(level >= floorThreshold.load(std::memory_order_relaxed));
  }
}
BENCHMARK(LogGate_AtomicThresholdFloor);

}  // namespace
}  // namespace vg

BENCHMARK_MAIN();
