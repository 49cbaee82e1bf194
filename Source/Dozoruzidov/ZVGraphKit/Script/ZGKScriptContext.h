// A persistent JavaScript context for one scripted node. Every evaluation runs on the
// kit's one script thread; an evaluation that runs longer than the time limit is
// interrupted. Scripts see only the globals they are given: no objects of the
// program, no extensions, no modules.
#pragma once
#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class ZGKScriptContext {
 public:
  static constexpr qsizetype MaximumScriptBytes = 16 * 1024;
  static constexpr std::chrono::milliseconds TimeLimit{50};

  ZGKScriptContext();
  ~ZGKScriptContext();
  ZGKScriptContext(const ZGKScriptContext&) = delete;
  ZGKScriptContext& operator=(const ZGKScriptContext&) = delete;

  // Whether the script may run at all: at most 16 KB and no module import.
  static bool isAcceptableScript(const QString& script);
  // Sets the globals, evaluates the script and converts its completion value by the
  // value type (1–3 a number, 4 a text); an error, a time-out, a refused script and
  // any other type give nil.
  Value evaluate(const QString& script, const std::vector<std::pair<QString, Value>>& globals, int64_t valueType);

  struct State;

 private:
  std::shared_ptr<State> m_state;
};

}  // namespace vg
