// Object utilities: deep copies through keyed coding, equality of value objects,
// observable properties and observing all of them, rounded float numbers.
#pragma once
#include <QStringList>

#include "Platform/Foundation/Runtime.h"

namespace vg {

// Marks a method that a subclass must override; does nothing.
void subclassResponsibility(const Object* object, const char* selector);

// A deep copy made by archiving the value with the keyed archiver and decoding it
// again under the root key "root"; nil when the value cannot be archived.
Value zvDeepCopy(const Value& value);
Ref<Object> zvDeepCopy(const Object* object);

// Equality as the value classes define it: numbers by value, geometry and other
// plain values only with values of their own kind, objects by isEqual.
bool isEqualToValueOfObject(const Value& a, const Value& b);

// The class method hook "shouldObserve" (argument: the property name) answers NO to
// keep a property out of the observable properties; a class without it observes all.
bool shouldObserve(const Class& cls, const QString& propertyName);
// The writable properties the class itself declares, in declaration order, less
// those that shouldObserve refuses.
QStringList observableProperties(const Class& cls);
// The object's class followed by each superclass up to the root class.
std::vector<const Class*> classHierarchy(const Object& object);
// observableProperties of every class of the hierarchy, the object's class first;
// computed once per class.
QStringList allObservableProperties(const Object& object);
// Adds or removes `observer` for every key of allObservableProperties.
void addPropertyObserver(Object& object, Object* observer, unsigned options, void* context);
void removePropertyObserver(Object& object, Object* observer);

// The float printed with `places` decimals and read back: rounded, as a float number.
Value numberWithFloatTruncatedToPlaces(float value, int places);

}  // namespace vg
