#include "Dozoruzidov/ZVGraphKit/Script/ZGKScriptProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKValueType.h"
#include "Platform/Foundation/ScriptEngine.h"

// Present in builds with a sanitizer: the program's handler of a sanitizer's death.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace vg {

namespace {

using Clock = std::chrono::steady_clock;

// Run once in every new engine: takes away the ways of compiling text at run time
// (eval, the Function constructors), so that the check of the script text cannot be
// got around by building an import out of pieces.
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

QVariant toScript(const Value& value) {
  if (const auto* n = value.numberValue()) {
    if (n->code == 'c' || n->code == 'B') return value.toBool();
    return value.toDouble();
  }
  if (value.isString()) return value.string();
  if (ArrayPtr items = value.array()) {
    QVariantList list;
    list.reserve(qsizetype(items->size()));
    for (quint32 i = 0; i < items->size(); ++i) list.push_back(toScript((*items)[i]));
    return list;
  }
  return {};
}

ScriptEngine::Answer answerFor(int64_t valueType) {
  switch (valueType) {
    case ZGKValueTypeBool:
    case ZGKValueTypeInteger:
    case ZGKValueTypeScalar: return ScriptEngine::Answer::Number;
    case ZGKValueTypeString: return ScriptEngine::Answer::String;
    default: return ScriptEngine::Answer::None;
  }
}

Value fromScript(const QVariant& result, ScriptEngine::Answer answer) {
  switch (answer) {
    case ScriptEngine::Answer::Number: return result.toDouble();
    case ScriptEngine::Answer::String: return result.toString();
    case ScriptEngine::Answer::None: break;
  }
  return {};
}

// The data segment the process holds now (VmData, in bytes).
size_t dataSegmentBytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmData:")) return size_t(line.mid(7).trimmed().split(' ').value(0).toULongLong()) * 1024;
  return 0;
}

// Evaluates with a watchdog that interrupts the engine at the time limit, and ends the
// process when the interrupt is not taken soon after (a built-in call): by then the
// program has given up on the answer, and the process must not outlive it.
QVariant evaluateWatched(ScriptEngine& engine, const QString& script, ScriptEngine::Answer answer,
                         const ZGKScriptProcess::Limits& limits, bool& failed) {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (finished.wait_for(lock, limits.time, [&] { return done; })) return;
    engine.setInterrupted(true);
    if (!finished.wait_for(lock, limits.grace * 2, [&] { return done; })) ::_exit(2);
  });
  QVariant result = engine.evaluate(script, answer, failed);
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  finished.notify_all();
  watchdog.join();
  failed = failed || engine.isInterrupted();
  engine.setInterrupted(false);
  return failed ? QVariant() : result;
}

// The script process: makes the engine, says whether it is ready, then answers
// requests until the socket closes (also when the program ends). Never returns.
[[noreturn]] void serve(int fd, const ZGKScriptProcess::Limits& limits) {
  rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  // A script that outgrows the memory limit ends this process; the program's crash
  // handlers, inherited with its memory, must not act for it.
  for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) ::signal(signal, SIG_DFL);
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(nullptr);
  // Nothing of the program's but the socket stays open here.
  if (fd != 3) {
    ::dup2(fd, 3);
    fd = 3;
  }
  ::close_range(4, ~0U, 0);
  // What the engine or an allocation failure prints is of no use to the program.
  if (int null = ::open("/dev/null", O_RDWR); null >= 0) {
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    if (null > 3) ::close(null);
  }
  std::unique_ptr<ScriptEngine> engine = ScriptEngine::create();
  bool preludeFailed = true;
  if (engine) engine->evaluate(QString::fromUtf8(SealingPrelude), ScriptEngine::Answer::None, preludeFailed);
  bool ready = engine && !preludeFailed;
  if (ready) {
    const size_t held = dataSegmentBytes();
    rlimit memory{held + limits.memoryBytes, held + limits.memoryBytes};
    ready = held > 0 && ::setrlimit(RLIMIT_DATA, &memory) == 0;
  }
  if (!scriptwire::writeFrame(fd, QByteArray(1, ready ? '1' : '0')) || !ready) ::_exit(1);
  QByteArray request;
  while (scriptwire::readFrame(fd, request, scriptwire::Deadline::max())) {
    QString script;
    scriptwire::Globals globals;
    int64_t valueType = 0;
    Value result;
    if (scriptwire::decodeRequest(request, script, globals, valueType)) {
      for (const auto& [name, value] : globals) engine->setGlobal(name, toScript(value));
      bool failed = false;
      const ScriptEngine::Answer answer = answerFor(valueType);
      const QVariant completion = evaluateWatched(*engine, script, answer, limits, failed);
      if (!failed) result = fromScript(completion, answer);
    }
    if (!scriptwire::writeFrame(fd, scriptwire::encodeResult(result))) break;
  }
  ::_exit(0);
}

}  // namespace

std::unique_ptr<ZGKScriptProcess> ZGKScriptProcess::start(const Limits& limits) {
  if (!QCoreApplication::instance()) {
    ZVLogError("scripts need an application object to run");
    return nullptr;
  }
  // Loaded here, before the fork: a child of a program with threads must not load libraries.
  if (!ScriptEngine::load()) {
    ZVLogError("scripts cannot run: the script engine's module is missing");
    return nullptr;
  }
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    ZVLogError("no socket for a script process: %@", QString::fromLocal8Bit(strerror(errno)));
    return nullptr;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    try {
      serve(fds[1], limits);
    } catch (...) {
    }
    ::_exit(1);
  }
  ::close(fds[1]);
  if (pid < 0) {
    ZVLogError("no script process: %@", QString::fromLocal8Bit(strerror(errno)));
    ::close(fds[0]);
    return nullptr;
  }
  std::unique_ptr<ZGKScriptProcess> process(new ZGKScriptProcess(pid, fds[0], limits));
  QByteArray ready;
  if (!scriptwire::readFrame(process->m_fd, ready, Clock::now() + limits.startup) || ready != "1") {
    ZVLogError("the script process did not start");
    return nullptr;
  }
  return process;
}

ZGKScriptProcess::~ZGKScriptProcess() { kill(); }

void ZGKScriptProcess::kill() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  if (m_pid > 0) {
    ::kill(m_pid, SIGKILL);
    while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  m_pid = -1;
}

bool ZGKScriptProcess::isRunning() {
  if (m_pid <= 0) return false;
  if (::waitpid(m_pid, nullptr, WNOHANG) == 0) return true;
  m_pid = -1;
  kill();
  return false;
}

Value ZGKScriptProcess::evaluate(const QString& script, const scriptwire::Globals& globals, int64_t valueType, bool& lost) {
  lost = m_pid <= 0;
  if (lost) return {};
  QByteArray answer;
  const auto deadline = Clock::now() + m_limits.time + m_limits.grace;
  if (scriptwire::writeFrame(m_fd, scriptwire::encodeRequest(script, globals, valueType)) &&
      scriptwire::readFrame(m_fd, answer, deadline))
    return scriptwire::decodeResult(answer);
  // Too late, out of memory or gone: the process is ended and the node fails.
  int status = 0;
  const bool exited = ::waitpid(m_pid, &status, WNOHANG) == m_pid;
  if (exited) m_pid = -1;
  ZVLogError("script stopped: %@", exited ? QStringLiteral("its process ended (out of memory or crashed)") : QStringLiteral("it ran out of time"));
  kill();
  lost = true;
  return {};
}

}  // namespace vg
