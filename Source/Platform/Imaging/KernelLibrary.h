// The table of kernel functions by name (the stand-in for a compiled kernel library).
// Layers add their kernels at start-up; filters look them up by function name.
#pragma once
#include <QStringList>
#include <mutex>

#include "Platform/Imaging/Kernel.h"

namespace vg {

class KernelLibrary {
 public:
  static KernelLibrary& shared();

  // Adds or replaces the definition under its name.
  void addKernel(const KernelDefinition& definition);
  bool isEmpty() const;
  // Names of every function, sorted.
  QStringList functionNames() const;
  bool hasFunction(const QString& name) const;
  // A kernel of the function; none, with "function not found" or a kind mismatch as the
  // error, when the library cannot give one.
  Ref<Kernel> kernelWithFunctionName(const QString& name, KernelKind kind, PixelFormat format,
                                     QString* error = nullptr) const;
  // Tests: forget everything.
  void removeAllKernels();

 private:
  mutable std::mutex m_mutex;
  std::vector<KernelDefinition> m_definitions;
};

}  // namespace vg
