// The files that launches ask the running program to open, opened one after another in
// turns of the run loop of their own. Those that cannot be opened are reported together,
// once per round: files that come while a round runs (or while its report is shown, in a
// modal loop of its own) wait for the next round, never a report inside a report.
#pragma once
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "Platform/Foundation/Error.h"

namespace vg {

class ZKAFileOpenQueue {
 public:
  struct Failure {
    QString path;
    Ref<Error> error;
  };
  struct Report {
    std::vector<Failure> failures;  // the first few, with their reasons
    qsizetype count = 0;            // all that failed in the round
    qsizetype opened = 0;           // files the round opened
  };
  // Opens one file; false, with the reason, when it cannot.
  using Opener = std::function<bool(const QString& path, Ref<Error>* error)>;
  // Told of each round's end, failures or none; may run a modal loop.
  using Reporter = std::function<void(const Report& report)>;
  ZKAFileOpenQueue(Opener opener, Reporter reporter);

  // Adds the files and opens them in a later turn of the run loop.
  void add(const QStringList& files);
  // Opens the waiting files now, in rounds until none wait. Inside a round already running
  // it does nothing: that round's loop takes the files.
  void openWaitingFiles();
  qsizetype waitingCount() const { return qsizetype(m_waiting.size()); }
  bool isOpening() const { return m_opening; }

  // Files that may wait at once; more are reported as not opened.
  static constexpr qsizetype MaximumWaitingFiles = 10000;
  // Failures a report names with their reasons; it counts the others.
  static constexpr qsizetype FailuresNamed = 10;

 private:
  void fail(Report& report, const QString& path, Ref<Error> error) const;
  Opener m_opener;
  Reporter m_reporter;
  std::deque<QString> m_waiting;
  qsizetype m_turnedAway = 0;  // files past the limit since the last round
  bool m_opening = false;
  bool m_scheduled = false;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);  // gone with the queue
};

}  // namespace vg
