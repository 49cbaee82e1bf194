// A small model for the controller and binding tests: people with a name and an age,
// whose setters announce their changes and register their undo.
#pragma once
#include "Platform/Foundation/Runtime.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/Foundation/UnifiedLog.h"

namespace vg::test {

class Person : public Object {
  VG_OBJECT(Person, Object)
 public:
  Person() = default;
  Person(QString name, int age) : m_name(std::move(name)), m_age(age) {}
  static Ref<Person> create(const QString& name, int age = 0) { return make<Person>(name, age); }

  const QString& name() const { return m_name; }
  void setName(const QString& name);
  int age() const { return m_age; }
  void setAge(int age) { setAndNotify(m_age, age, QStringLiteral("age")); }
  // Setters register their undo here when one is set.
  static inline UndoManager* undoManager = nullptr;

  static void describe(ClassBuilder<Person>& b) {
    b.property("name", &Person::name, &Person::setName).property("age", &Person::age, &Person::setAge);
  }

 private:
  QString m_name;
  int m_age = 0;
};

inline void Person::setName(const QString& name) {
  if (undoManager) {
    QString old = m_name;
    undoManager->registerUndoWithTarget(this, [old](Person& p) { p.setName(old); });
  }
  setAndNotify(m_name, name, QStringLiteral("name"));
}

// Inline, so that every suite including this header shares one class record.
inline VG_DEFINE_CLASS_NAMED(Person, "ControllerTestPerson")

// Records the changes it is told about.
class Recorder : public Object {
 public:
  struct Entry {
    QString keyPath;
    Object* object;
    Change change;
    void* context;
  };
  std::vector<Entry> entries;
  void observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change, void* context) override {
    entries.push_back({keyPath, object, change, context});
  }
  size_t count(const QString& keyPath, bool prior = false) const {
    size_t n = 0;
    for (auto& e : entries) n += e.keyPath == keyPath && e.change.isPrior == prior;
    return n;
  }
};


// Captures the log while it lives.
class LogCapture {
 public:
  LogCapture() {
    UnifiedLog::setCaptureSink([this](const LogEntry& e) { entries.push_back(e); });
  }
  ~LogCapture() { UnifiedLog::setCaptureSink(nullptr); }
  size_t count() const { return entries.size(); }
  std::vector<LogEntry> entries;
};

}  // namespace vg::test
