// Root of the model objects whose keys the comic's undo tracking observes.
#pragma once
#include <QSet>

#include "Platform/Foundation/Runtime.h"

namespace vg {

using KeySet = QSet<QString>;

class UndoableObject : public Object {
  VG_OBJECT(UndoableObject, Object)
 public:
  // The keys the undo tracking observes beside the style keys; the root's set is empty.
  static const KeySet& otherUndoableProperties();
  // The same, answered for the object's own class.
  virtual const KeySet& undoableProperties() const { return otherUndoableProperties(); }
};

// Registers a class-side method answering a key set, for code holding only the class record.
template <class B>
void addKeySetClassMethod(B& builder, const char* name, const KeySet& (*answer)()) {
  builder.classMethod(name, [answer](const Class&, const std::vector<Value>&) {
    auto list = makeArray();
    for (const QString& key : answer()) list->push_back(Value(key));
    return Value(list);
  });
}

}  // namespace vg
