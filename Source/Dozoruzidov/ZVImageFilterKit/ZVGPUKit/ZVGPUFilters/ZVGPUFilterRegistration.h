// Registration of a GPU filter class under its filter name, once, on first use.
#pragma once
#include <mutex>

#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUFilter.h"

namespace vg {

template <class T> void ZVGPURegisterFilterClass(const QString& name, std::once_flag& once) {
  std::call_once(once, [&] {
    ZVGPUFilter::registerFilterNameConstructorClassAttributes(name, [](const QString& filterName) {
      Ref<T> filter = make<T>();
      filter->initWithName(filterName);
      filter->didInitialize();
      return Ref<ZVGPUFilter>(filter);
    });
  });
}

// Declares `initialize()` (registration) and `didInitialize()` (work after initWithName).
#define VG_GPU_FILTER_CLASS(Self)          \
 public:                                   \
  static void initialize();                \
  void didInitialize();                    \
                                           \
 private:

#define VG_DEFINE_GPU_FILTER_REGISTRATION(Self, Name)          \
  void Self::initialize() {                                    \
    static std::once_flag once;                                \
    ZVGPURegisterFilterClass<Self>(QStringLiteral(Name), once); \
  }

}  // namespace vg
