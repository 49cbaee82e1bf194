// A process of its own in which one scripted node's JavaScript engine lives. The
// engine's own watchdog interrupts a script at the time limit; what an interrupt cannot
// stop (a built-in call on a huge array or text) is ended by killing the process when
// it answers too late or outgrows its memory limit. Either way only the node fails.
#pragma once
#include <QString>
#include <chrono>
#include <memory>
#include <sys/types.h>

#include "Dozoruzidov/ZVGraphKit/Script/ZGKScriptWire.h"

namespace vg {

class ZGKScriptProcess {
 public:
  struct Limits {
    std::chrono::milliseconds time;     // of one evaluation, enforced inside the process
    std::chrono::milliseconds grace;    // added before the process is killed
    std::chrono::milliseconds startup;  // for the engine to be ready
    size_t memoryBytes;                 // above what the process holds when its engine is ready
  };

  // A running process with a ready engine, or none (logged) when it cannot start.
  static std::unique_ptr<ZGKScriptProcess> start(const Limits& limits);
  ~ZGKScriptProcess();  // kills the process
  ZGKScriptProcess(const ZGKScriptProcess&) = delete;
  ZGKScriptProcess& operator=(const ZGKScriptProcess&) = delete;

  // Whether the process still runs.
  bool isRunning();
  // The completion value converted by the value type, or nil. `lost` is set when the
  // process had to be killed or died: its globals are gone with it.
  Value evaluate(const QString& script, const scriptwire::Globals& globals, int64_t valueType, bool& lost);

 private:
  ZGKScriptProcess(pid_t pid, int fd, const Limits& limits) : m_pid(pid), m_fd(fd), m_limits(limits) {}
  void kill();

  pid_t m_pid;
  int m_fd;
  Limits m_limits;
};

}  // namespace vg
