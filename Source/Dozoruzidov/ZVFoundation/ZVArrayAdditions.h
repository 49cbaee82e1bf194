// Arrays used as sets and as stacks (the end of the array is the top).
#pragma once
#include "Platform/Foundation/Value.h"

namespace vg {

// The distinct elements (by equality), in order of first appearance.
ValueArray arrayContainingUniqueStrings(const ValueArray& array);
// Whether some element is the very object (identity for objects and collections).
bool containsObjectIdenticalTo(const ValueArray& array, const Value& object);
// NO for an empty array; YES when every element is of exactly the first one's kind
// (the same class for objects).
bool homogeneousContent(const ValueArray& array);

void pushObject(ValueArray& stack, const Value& object);
// Removes and answers the top element; nil for an empty stack.
Value popObject(ValueArray& stack);
void popAllObjects(ValueArray& stack);
Value topObject(const ValueArray& stack);
size_t depth(const ValueArray& stack);

// Appends unless the very object is already an element.
void addObjectIfAbsent(ValueArray& array, const Value& object);
// Appends unless an element is a string equal to it.
void addStringIfAbsent(ValueArray& array, const QString& string);

}  // namespace vg
