#include "Dozoruzidov/ZVGraphKit/Script/ZGKScriptContext.h"

#include <QJSEngine>
#include <QJSValue>
#include <QRegularExpression>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKValueType.h"

namespace vg {

namespace {

// The one thread on which every script engine is made, used and destroyed. It lives
// for the rest of the process once started (graphs are kept until exit).
class ScriptThread {
 public:
  static ScriptThread& shared() {
    static ScriptThread* thread = new ScriptThread();
    return *thread;
  }
  void post(std::function<void()> task) {
    {
      std::lock_guard lock(m_mutex);
      m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
  }
  // Runs the task on the script thread and waits for it (at once when already there).
  void runAndWait(std::function<void()> task) {
    if (std::this_thread::get_id() == m_threadID) return task();
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    post([task = std::move(task), done] {
      task();
      done->set_value();
    });
    finished.wait();
  }

 private:
  ScriptThread() : m_thread([this] { run(); }) {
    m_threadID = m_thread.get_id();
    m_thread.detach();
  }
  void run() {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return !m_tasks.empty(); });
        task = std::move(m_tasks.front());
        m_tasks.pop_front();
      }
      task();
    }
  }
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<std::function<void()>> m_tasks;
  std::thread m_thread;
  std::thread::id m_threadID;
};

QJSValue toScript(QJSEngine& engine, const Value& value) {
  switch (value.type()) {
    case Value::Type::Number: {
      const Number* n = value.numberValue();
      if (n->code == 'c' || n->code == 'B') return QJSValue(value.toBool());
      return QJSValue(value.toDouble());
    }
    case Value::Type::String: return QJSValue(value.string());
    case Value::Type::Array: {
      auto items = value.array();
      QJSValue array = engine.newArray(uint(items->size()));
      for (quint32 i = 0; i < items->size(); ++i) array.setProperty(i, toScript(engine, (*items)[i]));
      return array;
    }
    default: return QJSValue(QJSValue::UndefinedValue);
  }
}

// Run once in every new engine: takes away the ways of compiling text at run time
// (eval, the Function constructors), so that the text check above cannot be got
// around by building an import out of pieces.
const char* const SealingPrelude = R"JS(
(function (global) {
  var prototypes = [Function.prototype, Object.getPrototypeOf(function* () {})];
  try { prototypes.push(Object.getPrototypeOf(eval("(async function () {})"))); } catch (e) {}
  try { prototypes.push(Object.getPrototypeOf(eval("(async function* () {})"))); } catch (e) {}
  prototypes.forEach(function (p) {
    Object.defineProperty(p, "constructor", {value: undefined, writable: false, configurable: false});
  });
  ["eval", "Function"].forEach(function (name) {
    Object.defineProperty(global, name, {value: undefined, writable: false, configurable: false});
  });
})(this);
)JS";

std::unique_ptr<QJSEngine> makeSealedEngine() {
  auto engine = std::make_unique<QJSEngine>();
  QJSValue sealed = engine->evaluate(QString::fromUtf8(SealingPrelude));
  if (!sealed.isError()) return engine;
  ZVLogError("script engine could not be sealed: %@", sealed.toString());
  return nullptr;
}

Value fromScript(const QJSValue& result, int64_t valueType) {
  switch (valueType) {
    case ZGKValueTypeBool:
    case ZGKValueTypeInteger:
    case ZGKValueTypeScalar: return result.toNumber();
    case ZGKValueTypeString: return result.toString();
    default: return {};
  }
}

}  // namespace

struct ZGKScriptContext::State {
  std::unique_ptr<QJSEngine> engine;        // touched on the script thread only
  std::atomic<QJSEngine*> running{nullptr};  // read by the waiting caller to interrupt
};

ZGKScriptContext::ZGKScriptContext() : m_state(std::make_shared<State>()) {}

ZGKScriptContext::~ZGKScriptContext() {
  // The engine goes away on the thread it belongs to, before the context is gone (a
  // running script is interrupted by its own time limit, so the wait is short).
  ScriptThread::shared().runAndWait([state = std::move(m_state)]() mutable { state.reset(); });
}

bool ZGKScriptContext::isAcceptableScript(const QString& script) {
  if (script.toUtf8().size() > MaximumScriptBytes) return false;
  static const QRegularExpression importWord(QStringLiteral("\\bimport\\b"));
  return !script.contains(importWord);
}

Value ZGKScriptContext::evaluate(const QString& script, const std::vector<std::pair<QString, Value>>& globals,
                                 int64_t valueType) {
  if (!isAcceptableScript(script)) {
    ZVLogError("script refused: longer than %d bytes or importing a module", int(MaximumScriptBytes));
    return {};
  }
  struct Job {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool done = false;
    Value result;
  };
  auto job = std::make_shared<Job>();
  ScriptThread::shared().post([job, state = m_state, script, globals, valueType] {
    if (!state->engine) state->engine = makeSealedEngine();
    if (!state->engine) {
      std::lock_guard lock(job->mutex);
      job->started = job->done = true;
      job->changed.notify_all();
      return;
    }
    QJSEngine& engine = *state->engine;
    engine.setInterrupted(false);
    state->running.store(&engine);
    {
      std::lock_guard lock(job->mutex);
      job->started = true;
    }
    job->changed.notify_all();
    QJSValue global = engine.globalObject();
    for (const auto& [name, value] : globals) global.setProperty(name, toScript(engine, value));
    QStringList exceptionTrace;
    QJSValue result = engine.evaluate(script, QString(), 1, &exceptionTrace);
    state->running.store(nullptr);
    Value converted = (result.isError() || !exceptionTrace.isEmpty()) ? Value() : fromScript(result, valueType);
    {
      std::lock_guard lock(job->mutex);
      job->result = std::move(converted);
      job->done = true;
    }
    job->changed.notify_all();
  });
  std::unique_lock lock(job->mutex);
  job->changed.wait(lock, [&] { return job->started; });
  if (!job->changed.wait_for(lock, TimeLimit, [&] { return job->done; })) {
    if (QJSEngine* engine = m_state->running.load()) engine->setInterrupted(true);
    job->changed.wait(lock, [&] { return job->done; });
    ZVLogError("script interrupted after %d ms", int(TimeLimit.count()));
    return {};
  }
  return job->result;
}

}  // namespace vg
