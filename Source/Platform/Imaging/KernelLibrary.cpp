/*
 * Keeps kernel definitions in a mutex-guarded list and makes kernels from them by name. Adding
 * replaces an entry of the same name, so names stay unique and a lookup can stop at its first
 * match. Lookups scan the list linearly under the same lock, so they can run alongside additions
 * from other threads.
 */
#include "Platform/Imaging/KernelLibrary.h"

#include <algorithm>

namespace vg {

KernelLibrary& KernelLibrary::shared() {
  static KernelLibrary library;
  return library;
}

void KernelLibrary::addKernel(const KernelDefinition& definition) {
  std::lock_guard lock(m_mutex);
  auto it = std::find_if(m_definitions.begin(), m_definitions.end(),
                         [&](const KernelDefinition& d) { return d.name == definition.name; });
  // Replacing in place keeps the entry's position; kernels made earlier came from a copy of the
  // definition.
  if (it != m_definitions.end())
    *it = definition;
  else
    m_definitions.push_back(definition);
}

bool KernelLibrary::isEmpty() const {
  std::lock_guard lock(m_mutex);
  return m_definitions.empty();
}

QStringList KernelLibrary::functionNames() const {
  std::lock_guard lock(m_mutex);
  QStringList names;
  for (const auto& d : m_definitions) names << d.name;
  names.sort();
  return names;
}

bool KernelLibrary::hasFunction(const QString& name) const {
  std::lock_guard lock(m_mutex);
  return std::any_of(m_definitions.begin(), m_definitions.end(), [&](const KernelDefinition& d) { return d.name == name; });
}

Ref<Kernel> KernelLibrary::kernelWithFunctionName(const QString& name, KernelKind kind, PixelFormat format,
                                                  QString* error) const {
  std::lock_guard lock(m_mutex);
  for (const auto& d : m_definitions) {
    if (d.name != name) continue;
    if (d.kind != kind) {
      if (error) *error = QStringLiteral("function %1 is not a kernel of the requested kind").arg(name);
      return nullptr;
    }
    // The requested format goes into a copy, so the shared definition keeps its declared one.
    // Blend and colour kinds ignore the format argument.
    KernelDefinition copy = d;
    if (kind == KernelKind::General) copy.outputFormat = format;
    return Kernel::kernelWithDefinition(copy);
  }
  if (error) *error = QStringLiteral("function %1 not found").arg(name);
  return nullptr;
}

void KernelLibrary::removeAllKernels() {
  std::lock_guard lock(m_mutex);
  m_definitions.clear();
}

}  // namespace vg
