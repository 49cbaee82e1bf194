// Base of the GPU filters: made by name, keeps its inputs in a parameter table, and
// renders one pass per output with the fragment function of its name, its parameters
// bound to the function's arguments by name.
#pragma once
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUFunctionLibrary.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUImage.h"

namespace vg {

// The parameter that selects the output texture's pixel-format code.
inline const QString ZVGPUFilterOutputPixelFormatKey = QStringLiteral("ZVPixelFormat");

// Vertex and fragment function and colour attachment 0 of one filter name.
class ZVGPURenderPipelineDescriptor : public Object {
  VG_OBJECT(ZVGPURenderPipelineDescriptor, Object)
 public:
  ZVGPURenderPipelineDescriptor() = default;
  std::shared_ptr<const ZVGPUFunction> vertexFunction;
  std::shared_ptr<const ZVGPUFunction> fragmentFunction;
  uint64_t colorPixelFormat = 70;
  bool blendingEnabled = false;
};

class ZVGPUFilter : public Object {
  VG_OBJECT(ZVGPUFilter, Object)

 public:
  using Constructor = std::function<Ref<ZVGPUFilter>(const QString& name)>;

  ZVGPUFilter();
  ~ZVGPUFilter() override;

  static void registerFilterNameConstructorClassAttributes(const QString& name, Constructor constructor,
                                                           const DictionaryPtr& attributes = nullptr);
  // The registered class's filter, else a generic filter of that name; none for an empty name.
  static Ref<ZVGPUFilter> filterWithName(const QString& name);
  Ref<ZVGPUFilter> initWithName(const QString& name);
  // "ZVGPUGaussianBlurFilter" -> "CIGaussianBlurFilter", "ZVCIFoo" -> "CIFoo".
  static QString nameFromClassName(const QString& className);
  // Uses of a name's shared pipeline description by living filters.
  static int programUseCount(const QString& name);

  const QString& name() const { return m_name; }
  Ref<ZVGPUImage> inputImage() const { return m_inputImage; }
  virtual void setInputImage(const Ref<ZVGPUImage>& image) { m_inputImage = image; }
  const QStringList& inputKeys() const { return m_inputKeys; }
  const QStringList& outputKeys() const { return m_outputKeys; }
  const DictionaryPtr& attributes() const { return m_attributes; }
  Dictionary& parameters() { return m_parameters; }
  const Dictionary& parameters() const { return m_parameters; }
  Value parameter(const QString& key) const { return m_parameters.get(key); }
  void setParameter(const QString& key, const Value& value) { m_parameters.set(key, value); }

  // Keys other than "inputImage" read and write the parameter table (nil removes).
  Value valueForKey(const QString& key) const override;
  void setValueForKey(const Value& value, const QString& key) override;

  virtual Ref<ZVGPUImage> outputImage();
  // The output rendered into `spare` when nothing else holds that texture and it has the
  // pass's format and size, else into a new texture; `spare` then holds the texture
  // rendered into. For callers that render the same pass again and again.
  Ref<ZVGPUImage> outputImageReusingTexture(Ref<ZVGPUTexture2D>& spare);
  virtual bool shouldLoadShaderInfo() const { return true; }
  virtual void setDefaults();
  bool isValid() const { return m_pipelineDescriptor != nullptr; }
  bool isDisabled() const { return m_parameters.get(QStringLiteral("disable")).toBool(); }
  const Ref<ZVGPURenderPipelineDescriptor>& filterPipelineDescriptor() const { return m_pipelineDescriptor; }
  // The fragment function's arguments; none until a pipeline could be built.
  const std::vector<ZVGPUArgument>* filterPipelineReflection() const {
    return m_hasReflection ? &m_reflection : nullptr;
  }

  // One pass: `image` drawn through the descriptor into a new texture (or `*spare`, as
  // outputImageReusingTexture), with `parameters` (the filter's own when none) bound by
  // name. The image itself when the pass fails.
  Ref<ZVGPUImage> renderImage(const Ref<ZVGPUImage>& image, const ZVGPURenderPipelineDescriptor* descriptor,
                              const Dictionary* parameters = nullptr, Ref<ZVGPUTexture2D>* spare = nullptr);
  const ZVGPUArgument* argumentForFragmentParameterName(const QString& name) const;
  void setFragmentParameterValueForArgument(const Value& value, const ZVGPUArgument& argument,
                                            ZVGPUBindings& bindings) const;
  void setFragmentParameterValueForName(const Value& value, const QString& name, ZVGPUBindings& bindings) const;

  QString description() const override;

  // Told of every pass before it runs (filter, parameters); for diagnostics and tests.
  using PassObserver = std::function<void(const ZVGPUFilter& filter, const Dictionary& parameters)>;
  static void setPassObserver(PassObserver observer);

 protected:
  void loadShaderInfo();

 private:
  void readDescription();
  void use();
  void unuse();

  Ref<ZVGPUImage> m_inputImage;
  QStringList m_inputKeys;
  QStringList m_outputKeys;
  DictionaryPtr m_attributes;
  Dictionary m_parameters;
  QString m_name;
  Ref<ZVGPURenderPipelineDescriptor> m_pipelineDescriptor;
  std::vector<ZVGPUArgument> m_reflection;
  bool m_hasReflection = false;
  bool m_inUse = false;
};

// Stage helpers of the composed filters: a filter by name, optionally 8-bit output
// and defaults, and a run that clears the stage's input image afterwards.
Ref<ZVGPUFilter> ZVGPUStage(const QString& name, bool eightBit, bool withDefaults);
Ref<ZVGPUImage> ZVGPURunStage(ZVGPUFilter& stage, const Ref<ZVGPUImage>& input);

}  // namespace vg
