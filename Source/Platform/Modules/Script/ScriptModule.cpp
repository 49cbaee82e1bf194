// The script module: Qt's JavaScript engine behind the script engine interface.
#include <QJSEngine>
#include <QJSValue>
#include <QStringList>

#include "Platform/Foundation/ScriptEngine.h"

namespace vg {
namespace {

// Each object has its own QJSEngine, so globals set by name or by a script stay for later
// evaluations.
class QtScriptEngine final : public ScriptEngine {
 public:
  void setGlobal(const QString& name, const QVariant& value) override {
    m_engine.globalObject().setProperty(name, toScript(value));
  }

  QVariant evaluate(const QString& script, Answer answer, bool& failed) override {
    QStringList exceptionTrace;
    const QJSValue result = m_engine.evaluate(script, QString(), 1, &exceptionTrace);
    // The trace catches thrown values that are not Error objects: after "throw 1" the result is a
    // plain 1, but the trace is not empty.
    failed = result.isError() || !exceptionTrace.isEmpty() || m_engine.isInterrupted();
    if (failed) return {};
    switch (answer) {
      // Follows JavaScript conversion, so a result such as undefined gives NaN and is not reported
      // as failed.
      case Answer::Number: return result.toNumber();
      case Answer::String: return result.toString();
      case Answer::None: break;
    }
    return {};
  }

  // The flag stays set until it is cleared with false, and evaluate reports failure while it is
  // set.
  void setInterrupted(bool interrupted) override { m_engine.setInterrupted(interrupted); }
  bool isInterrupted() const override { return m_engine.isInterrupted(); }

 private:
  QJSValue toScript(const QVariant& value) {
    // Lists are converted recursively. Types not named here become undefined, and that includes
    // int: pass 3.0, not 3.
    switch (value.typeId()) {
      case QMetaType::Bool: return QJSValue(value.toBool());
      case QMetaType::Double: return QJSValue(value.toDouble());
      case QMetaType::QString: return QJSValue(value.toString());
      case QMetaType::QVariantList: {
        const QVariantList items = value.toList();
        QJSValue array = m_engine.newArray(uint(items.size()));
        for (qsizetype i = 0; i < items.size(); ++i) array.setProperty(quint32(i), toScript(items[i]));
        return array;
      }
      default: return QJSValue(QJSValue::UndefinedValue);
    }
  }

  QJSEngine m_engine;
};

}  // namespace
}  // namespace vg

// Creates a new engine on each call, which the caller owns.
extern "C" __attribute__((visibility("default"))) vg::ScriptEngine* vgCreateScriptEngine() {
  return new vg::QtScriptEngine();
}
