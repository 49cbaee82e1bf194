// The base of the kit's own filters: registered by name from the kernel library, each
// described by a "<base>.filter" property list and run by the kernel "<base>Kernel".
#pragma once
#include "Platform/Imaging/Filter.h"
#include "Platform/Imaging/Kernel.h"

namespace vg {

class Class;
class KernelLibrary;

class ZVCIFilter : public Filter {
  VG_OBJECT(ZVCIFilter, Filter)

 public:
  ZVCIFilter() = default;
  // Subclasses add nothing; the base adds the class method "filterName".
  template <class B> static void describe(B&) {}

  // Class side. The registered name of a class is its class method "filterName"
  // (the class's own name unless a subclass says otherwise).
  static QString filterNameOfClass(const Class& cls);
  static Value descriptionForFilterName(const QString& name);
  static DictionaryPtr attributesForFilterName(const QString& name);
  // A new instance of the class, initialised with the name and given its defaults.
  static Ref<Filter> filterWithName(const Class& cls, const QString& name);
  static KernelLibrary& kernelCode();
  // Replaces the library the kernels come from (none restores the shared library).
  static void setKernelCode(KernelLibrary* library);
  static PixelFormat defaultHighPrecisionOutputPixelFormat() { return PixelFormat::RGBAf; }
  Ref<Kernel> kernelWithFunctionName(const QString& name, KernelKind kind, PixelFormat format,
                                     QString* error = nullptr) const;
  Ref<Kernel> kernelWithFunctionName(const QString& name, KernelKind kind, QString* error = nullptr) const {
    return kernelWithFunctionName(name, kind, outputPixelFormat(), error);
  }

  // Registers one filter per kernel function "<base>Kernel" of the library.
  static void registerKernelFilters();
  // Registers a class under a name with the description attributes of `attributesName`.
  static void registerFilterClass(const Class& cls, const QString& name, const QString& attributesName);

  // Overridable class-wide choices, asked of an instance.
  virtual KernelKind kernelClass() const { return KernelKind::General; }
  virtual PixelFormat outputPixelFormat() const { return defaultHighPrecisionOutputPixelFormat(); }

  void initWithName(const QString& name);
  QString filterDescriptionName() const;
  QString filterFunctionName() const { return filterDescriptionName() + QStringLiteral("Kernel"); }
  void setupFilterDescription();
  // The same from a description already read (nil for none).
  void setupFilterDescriptionFrom(const Value& description);
  void setupAttributes(const Dictionary& attributes, const QStringList& inputKeys);
  static Value convertValueToClass(const Value& value, const QString& className);
  void setupFilterKernel();

  Ref<Kernel> kernel();
  virtual QStringList kernelParameters() const { return inputKeys(); }
  virtual double ROISize() const { return 0; }
  virtual double ROISizeAtIndex(int) const { return ROISize(); }
  Rect ROIForRectAtIndex(const Rect& rect, int index) const;
  // One pass of the kernel; on arguments that do not fit the kernel, a log line and none.
  virtual Ref<FilterImage> applyKernelWithExtent(const Rect& extent, const ValueArray& arguments);
  Ref<FilterImage> applyKernelWithSampler(const Ref<FilterImage>& image, const ValueArray& arguments);
  Ref<FilterImage> outputImage() override;
  Value defaultValueForKey(const QString& key) const;
  // The values of kernelParameters(), nil values left out.
  ValueArray kernelArguments() const;
  // Whether every input other than images has an identity value and holds it.
  bool isAtIdentity() const;

 protected:
  Ref<Kernel> m_filterKernel;
};

template <>
void ZVCIFilter::describe(ClassBuilder<ZVCIFilter>& b);

// The single-input attributes a filter gets without a usable description.
DictionaryPtr ZVCISingleInputAttributes();

}  // namespace vg
