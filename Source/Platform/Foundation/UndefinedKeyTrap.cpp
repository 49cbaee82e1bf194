/*
 * Links the open traps of a thread from innermost to outermost and gives each undefined key to the
 * innermost alone; traps must close in the reverse order of opening.
 */
#include "Platform/Foundation/UndefinedKeyTrap.h"

#include "Platform/Foundation/Object.h"

namespace vg {

namespace {
thread_local UndefinedKeyTrap* t_innermost = nullptr;
}

UndefinedKeyTrap::UndefinedKeyTrap() : m_outer(t_innermost) { t_innermost = this; }

UndefinedKeyTrap::~UndefinedKeyTrap() { t_innermost = m_outer; }

bool UndefinedKeyTrap::take(const Object& object, const QString& key) {
  UndefinedKeyTrap* trap = t_innermost;
  if (!trap) return false;
  if (trap->m_count++ == 0) {
    trap->m_firstKey = key;
    trap->m_firstObject = object.description();
  }
  return true;
}

}  // namespace vg
