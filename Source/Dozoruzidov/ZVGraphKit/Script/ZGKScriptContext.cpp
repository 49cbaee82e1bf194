/*
 * Runs a node's script in a separate process that is kept from one evaluation to the next. A
 * script is first screened for its size and for the word import; after that a mutex lets one
 * evaluation at a time use or replace the process. Globals therefore last between calls until the
 * process is lost, and a failed start gives nil and is tried again at the next call.
 */
#include "Dozoruzidov/ZVGraphKit/Script/ZGKScriptContext.h"

#include <QRegularExpression>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphKit/Script/ZGKScriptProcess.h"

namespace vg {

namespace {

// A built-in call that ignores the interrupt gets this long before its process is
// ended; a new process gets longer to make its engine.
constexpr std::chrono::milliseconds Grace{250};
constexpr std::chrono::milliseconds Startup{10000};

}  // namespace

ZGKScriptContext::ZGKScriptContext() = default;
ZGKScriptContext::~ZGKScriptContext() = default;

bool ZGKScriptContext::isAcceptableScript(const QString& script) {
  if (script.toUtf8().size() > MaximumScriptBytes) return false;
  // Whole words match anywhere, even in a string or a comment: "import" is refused, "important" is
  // not.
  static const QRegularExpression importWord(QStringLiteral("\\bimport\\b"));
  return !script.contains(importWord);
}

Value ZGKScriptContext::evaluate(const QString& script, const std::vector<std::pair<QString, Value>>& globals,
                                 int64_t valueType) {
  if (!isAcceptableScript(script)) {
    ZVLogError("script refused: longer than %d bytes or importing a module", int(MaximumScriptBytes));
    return {};
  }
  std::lock_guard lock(m_mutex);
  if (m_process && !m_process->isRunning()) m_process.reset();
  if (!m_process) m_process = ZGKScriptProcess::start({TimeLimit, Grace, Startup, MemoryLimitBytes});
  if (!m_process) return {};
  bool lost = false;
  Value result = m_process->evaluate(script, globals, valueType, lost);
  if (lost) m_process.reset();
  return result;
}

}  // namespace vg
