/*
 * Collects file paths from add, opens them on a later main-thread turn and hands the reporter one
 * report per round. Two flags keep this orderly: m_scheduled allows one pending turn at a time,
 * and m_opening keeps rounds from nesting.
 */
#include "Application/SingleInstance/ZKAFileOpenQueue.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/RunLoop.h"

namespace vg {

ZKAFileOpenQueue::ZKAFileOpenQueue(Opener opener, Reporter reporter)
    : m_opener(std::move(opener)), m_reporter(std::move(reporter)) {}

void ZKAFileOpenQueue::add(const QStringList& files) {
  for (const QString& file : files) {
    if (qsizetype(m_waiting.size()) < MaximumWaitingFiles) m_waiting.push_back(file);
    else ++m_turnedAway;
  }
  // A pending turn or a running round will take these files too, so no second turn is needed.
  if (m_scheduled || m_opening) return;
  m_scheduled = true;
  // The queue may be destroyed before this turn comes; the weak pointer is tested before any
  // member is touched.
  RunLoop::performOnMainThread([this, alive = std::weak_ptr<bool>(m_alive)] {
    if (alive.expired()) return;
    m_scheduled = false;
    openWaitingFiles();
  }, false);
}

void ZKAFileOpenQueue::fail(Report& report, const QString& path, Ref<Error> error) const {
  if (qsizetype(report.failures.size()) < FailuresNamed) report.failures.push_back({path, std::move(error)});
  ++report.count;
}

void ZKAFileOpenQueue::openWaitingFiles() {
  if (m_opening) return;
  m_opening = true;
  // Files turned away keep the loop going too, so they are reported even if none wait.
  while (!m_waiting.empty() || m_turnedAway > 0) {
    Report report;
    while (!m_waiting.empty()) {
      // Copied and removed before the opener runs, since add may change the deque meanwhile.
      const QString path = m_waiting.front();
      m_waiting.pop_front();
      Ref<Error> error;
      if (m_opener(path, &error)) ++report.opened;
      else fail(report, path, std::move(error));
    }
    if (m_turnedAway > 0) {
      const QString text = Bundle::localizedString(QStringLiteral("%1 more files were not opened: too many were waiting at once."))
                               .arg(m_turnedAway);
      auto info = makeDictionary({{LocalizedDescriptionKey, Value(text)}});
      const Ref<Error> tooMany = Error::create(POSIXErrorDomain, EAGAIN, info);
      // An empty path marks this collective entry. With 10003 files added at once to an idle,
      // empty queue, 10000 wait and the count grows by 3 here; if ten failures are already named,
      // only the count shows them.
      if (qsizetype(report.failures.size()) < FailuresNamed) report.failures.push_back({QString(), tooMany});
      report.count += m_turnedAway;
      m_turnedAway = 0;
    }
    // m_opening is still true, so files added during the report wait for the loop's next pass.
    if (m_reporter) m_reporter(report);
  }
  m_opening = false;
}

}  // namespace vg
