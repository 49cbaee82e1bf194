// The kit's "library" of GPU functions. Without a GPU each fragment function is a CPU
// function over the whole target texture; it declares its arguments (name, kind,
// index, data type) so that filters bind their parameters by name as they would
// through a pipeline's reflection.
#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUTexture2D.h"

namespace vg {

enum class ZVGPUArgumentKind { Buffer, ThreadgroupMemory, Texture, Sampler, Other };
enum class ZVGPUDataType { None, Struct, Float, Float2, Float3, Float4, Int, Int2, Int3, Int4, Bool, Half };

struct ZVGPUStructMember {
  QString name;
  ZVGPUDataType type = ZVGPUDataType::Float;
  uint64_t offset = 0;
};

struct ZVGPUArgument {
  QString name;
  ZVGPUArgumentKind kind = ZVGPUArgumentKind::Buffer;
  int index = 0;
  ZVGPUDataType type = ZVGPUDataType::None;
  std::vector<ZVGPUStructMember> members;
  // Components of a float or int type (1 to 4); 0 for others.
  int components() const;
  bool isFloatType() const;
  bool isIntType() const;
  size_t bufferSize() const { return size_t(components()) * 4; }
};

// What one pass has bound: textures and value buffers by index.
class ZVGPUBindings {
 public:
  explicit ZVGPUBindings(const std::vector<ZVGPUArgument>& arguments) : m_arguments(&arguments) {}
  void setTexture(int index, const ZVGPUTexture2D* texture) { m_textures[index] = texture; }
  void setBytes(int index, QByteArray bytes) { m_buffers[index] = std::move(bytes); }
  const ZVGPUTexture2D* texture(int index) const;
  const ZVGPUTexture2D* texture(const QString& name) const;
  const QByteArray* bytes(int index) const;
  // The float (or int) components bound to the named argument; zeros when unbound.
  std::array<float, 4> floats(const QString& name) const;
  std::array<int32_t, 4> ints(const QString& name) const;
  float floatValue(const QString& name, float fallback = 0) const;
  bool isBound(const QString& name) const;
  const ZVGPUArgument* argument(const QString& name) const;

 private:
  const std::vector<ZVGPUArgument>* m_arguments;
  std::map<int, const ZVGPUTexture2D*> m_textures;
  std::map<int, QByteArray> m_buffers;
};

using ZVGPUFragmentBody = std::function<void(const ZVGPUBindings& bindings, ZVGPUTexture2D& target)>;

struct ZVGPUFunction {
  QString name;
  bool isVertex = false;
  std::vector<ZVGPUArgument> arguments;
  ZVGPUFragmentBody body;
};

class ZVGPUFunctionLibrary : public Object {
  VG_OBJECT(ZVGPUFunctionLibrary, Object)

 public:
  ZVGPUFunctionLibrary();
  ~ZVGPUFunctionLibrary() override;
  // The kit's functions (shared).
  static Ref<ZVGPUFunctionLibrary> kitLibrary();
  // None when the library has no function of that name.
  std::shared_ptr<const ZVGPUFunction> newFunctionWithName(const QString& name) const;
  void addFunction(ZVGPUFunction function);
  void removeFunction(const QString& name);

 private:
  mutable std::mutex m_mutex;
  std::map<QString, std::shared_ptr<const ZVGPUFunction>> m_functions;
};

// Runs `shade(x, y)` for every target pixel in parallel rows and stores the result.
void ZVGPUShadeEachTexel(ZVGPUTexture2D& target, const std::function<ZVGPUFloat4(int x, int y)>& shade);
// The texel of `texture` under target pixel (x, y) when the two differ in size.
ZVGPUFloat4 ZVGPUSampleAt(const ZVGPUTexture2D* texture, const ZVGPUTexture2D& target, int x, int y);

// Adds the kit's fragment functions to a library (ZVGPUFragmentFunctions.cpp).
void ZVAddGPUKitFunctions(ZVGPUFunctionLibrary& library);

}  // namespace vg
