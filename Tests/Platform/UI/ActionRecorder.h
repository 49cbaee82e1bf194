// A target that records the actions it gets ("act:", "save:", "other:") with their
// senders, and can refuse them in validation.
#pragma once
#include <QSet>
#include <QString>
#include <vector>

#include "Platform/UI/Responder/Responder.h"

namespace vg {

class ActionRecorder : public Responder {
  VG_OBJECT(ActionRecorder, Responder)
 public:
  struct Received {
    QString action;
    Object* sender;
  };
  std::vector<Received> received;
  QSet<QString> refused;
  int validations = 0;

  void act(Object* sender) { received.push_back({QStringLiteral("act:"), sender}); }
  void save(Object* sender) { received.push_back({QStringLiteral("save:"), sender}); }
  void other(Object* sender) { received.push_back({QStringLiteral("other:"), sender}); }
  bool validateUserInterfaceItem(const QString& action, Object*) override {
    ++validations;
    return !refused.contains(action);
  }
  int count(const QString& action) const {
    int n = 0;
    for (const Received& r : received) n += r.action == action;
    return n;
  }
  template <class B> static void describe(B& b) {
    b.action("act:", &ActionRecorder::act);
    b.action("save:", &ActionRecorder::save);
    b.action("other:", &ActionRecorder::other);
  }
};

}  // namespace vg
