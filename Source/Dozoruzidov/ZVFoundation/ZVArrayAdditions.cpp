/*
 * Set-like and stack-like helpers over plain value arrays. Two notions of sameness are in use:
 * removing duplicates and adding strings go by equality, while addObjectIfAbsent goes by identity,
 * so it can append an object equal to one already there.
 */
#include "Dozoruzidov/ZVFoundation/ZVArrayAdditions.h"

#include <unordered_set>

#include "Platform/Foundation/Runtime.h"

namespace vg {

ValueArray arrayContainingUniqueStrings(const ValueArray& array) {
  std::unordered_set<Value> seen;
  ValueArray result;
  // The insertion succeeds only for a value not seen before, so a, b, a gives a, b.
  for (const Value& v : array)
    if (seen.insert(v).second) result.push_back(v);
  return result;
}

bool containsObjectIdenticalTo(const ValueArray& array, const Value& object) {
  return std::any_of(array.begin(), array.end(), [&](const Value& v) { return v.isIdenticalTo(object); });
}

bool homogeneousContent(const ValueArray& array) {
  if (array.empty()) return false;
  const Value& first = array.front();
  // Stays null when the first element holds no object; then matching value types are enough.
  const Class* firstClass = first.object() ? &first.object()->objectClass() : nullptr;
  return std::all_of(array.begin(), array.end(), [&](const Value& v) {
    if (v.type() != first.type()) return false;
    return !firstClass || &v.object()->objectClass() == firstClass;
  });
}

void pushObject(ValueArray& stack, const Value& object) { stack.push_back(object); }

Value popObject(ValueArray& stack) {
  if (stack.empty()) return {};
  // Moved out first, because pop_back destroys the element.
  Value top = std::move(stack.back());
  stack.pop_back();
  return top;
}

void popAllObjects(ValueArray& stack) { stack.clear(); }

Value topObject(const ValueArray& stack) { return stack.empty() ? Value() : stack.back(); }

size_t depth(const ValueArray& stack) { return stack.size(); }

void addObjectIfAbsent(ValueArray& array, const Value& object) {
  if (!containsObjectIdenticalTo(array, object)) array.push_back(object);
}

void addStringIfAbsent(ValueArray& array, const QString& string) {
  bool present = std::any_of(array.begin(), array.end(), [&](const Value& v) {
    const QString* s = v.stringValue();
    // Elements that are not strings give a null pointer here and never match.
    return s && *s == string;
  });
  if (!present) array.push_back(Value(string));
}

}  // namespace vg
