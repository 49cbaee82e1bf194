// A JavaScript engine (Qt's), in a module loaded when scripts first run: the engine's
// library would cost every launch, and scripts run only in a few documents' graphs.
#pragma once
#include <QString>
#include <QVariant>
#include <memory>

namespace vg {

class ScriptEngine {
 public:
  enum class Answer { None, Number, String };

  virtual ~ScriptEngine() = default;
  // A global of the scripts: a bool, a double, a string, or a list of these; anything
  // else is undefined.
  virtual void setGlobal(const QString& name, const QVariant& value) = 0;
  // Evaluates the text. `failed` when it threw or was interrupted; otherwise the
  // completion value as asked: a double, a string, or nothing.
  virtual QVariant evaluate(const QString& script, Answer answer, bool& failed) = 0;
  // Safe from any thread: an interrupted engine stops the evaluation under way.
  virtual void setInterrupted(bool interrupted) = 0;
  virtual bool isInterrupted() const = 0;

  // Loads the module (once); false, logged, when it cannot be loaded.
  static bool load();
  // A new engine, on the calling thread; none when the module cannot be loaded.
  static std::unique_ptr<ScriptEngine> create();
};

}  // namespace vg

// The module's one entry point.
extern "C" vg::ScriptEngine* vgCreateScriptEngine();
