// A persistent JavaScript context for one scripted node: an engine of its own in a
// process of its own, started on first use. An evaluation that runs longer than the
// time limit is interrupted; one that cannot be interrupted in time or outgrows the
// memory limit ends the process, and the next evaluation starts afresh. Scripts see
// only the globals they are given: no objects of the program, no extensions, no modules.
#pragma once
#include <chrono>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class ZGKScriptProcess;

class ZGKScriptContext {
 public:
  static constexpr qsizetype MaximumScriptBytes = 16 * 1024;
  static constexpr std::chrono::milliseconds TimeLimit{50};
  static constexpr size_t MemoryLimitBytes = size_t(256) << 20;

  ZGKScriptContext();
  ~ZGKScriptContext();
  ZGKScriptContext(const ZGKScriptContext&) = delete;
  ZGKScriptContext& operator=(const ZGKScriptContext&) = delete;

  // Whether the script may run at all: at most 16 KB and no module import.
  static bool isAcceptableScript(const QString& script);
  // Sets the globals, evaluates the script and converts its completion value by the
  // value type (1–3 a number, 4 a text); an error, a time-out, running out of memory,
  // a refused script and any other type give nil.
  Value evaluate(const QString& script, const std::vector<std::pair<QString, Value>>& globals, int64_t valueType);

 private:
  std::mutex m_mutex;
  std::unique_ptr<ZGKScriptProcess> m_process;
};

}  // namespace vg
