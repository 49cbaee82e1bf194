/*
 * Holds the named functions and carries out the lookups and sampling their bodies rely on. A pass
 * takes a function by name, fills a ZVGPUBindings by index from its argument list, and runs the
 * body, which reads its parameters back by name. Missing names and unbound slots give null, zeros
 * or a fallback instead of an error. The function map is guarded by a mutex, while bindings have
 * no lock of their own.
 */
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUFunctionLibrary.h"

#include <algorithm>
#include <cstring>

#include "Platform/Imaging/ParallelBands.h"

namespace vg {

VG_DEFINE_CLASS(ZVGPUFunctionLibrary)

int ZVGPUArgument::components() const {
  switch (type) {
    case ZVGPUDataType::Float: case ZVGPUDataType::Int: return 1;
    case ZVGPUDataType::Float2: case ZVGPUDataType::Int2: return 2;
    case ZVGPUDataType::Float3: case ZVGPUDataType::Int3: return 3;
    case ZVGPUDataType::Float4: case ZVGPUDataType::Int4: return 4;
    // A size of 0 makes bufferSize() 0 for types that have no float or int components.
    default: return 0;
  }
}

bool ZVGPUArgument::isFloatType() const {
  return type == ZVGPUDataType::Float || type == ZVGPUDataType::Float2 || type == ZVGPUDataType::Float3 ||
         type == ZVGPUDataType::Float4;
}

bool ZVGPUArgument::isIntType() const {
  return type == ZVGPUDataType::Int || type == ZVGPUDataType::Int2 || type == ZVGPUDataType::Int3 ||
         type == ZVGPUDataType::Int4;
}

const ZVGPUTexture2D* ZVGPUBindings::texture(int index) const {
  auto it = m_textures.find(index);
  return it == m_textures.end() ? nullptr : it->second;
}

const ZVGPUArgument* ZVGPUBindings::argument(const QString& name) const {
  // The list belongs to the function and is held by pointer, so the function must outlive the
  // bindings.
  for (const ZVGPUArgument& a : *m_arguments)
    if (a.name == name) return &a;
  return nullptr;
}

const ZVGPUTexture2D* ZVGPUBindings::texture(const QString& name) const {
  const ZVGPUArgument* a = argument(name);
  return a && a->kind == ZVGPUArgumentKind::Texture ? texture(a->index) : nullptr;
}

const QByteArray* ZVGPUBindings::bytes(int index) const {
  auto it = m_buffers.find(index);
  return it == m_buffers.end() ? nullptr : &it->second;
}

bool ZVGPUBindings::isBound(const QString& name) const {
  const ZVGPUArgument* a = argument(name);
  if (!a) return false;
  return a->kind == ZVGPUArgumentKind::Texture ? texture(a->index) != nullptr : bytes(a->index) != nullptr;
}

std::array<float, 4> ZVGPUBindings::floats(const QString& name) const {
  std::array<float, 4> out{0, 0, 0, 0};
  const ZVGPUArgument* a = argument(name);
  const QByteArray* data = a && a->kind == ZVGPUArgumentKind::Buffer && a->isFloatType() ? bytes(a->index) : nullptr;
  // Copies no more than is there and no more than fits: 8 bytes fill two components and leave the
  // others 0, and anything past 16 bytes is dropped.
  if (data) std::memcpy(out.data(), data->constData(), std::min<size_t>(size_t(data->size()), sizeof(out)));
  return out;
}

std::array<int32_t, 4> ZVGPUBindings::ints(const QString& name) const {
  std::array<int32_t, 4> out{0, 0, 0, 0};
  const ZVGPUArgument* a = argument(name);
  const QByteArray* data = a && a->kind == ZVGPUArgumentKind::Buffer && a->isIntType() ? bytes(a->index) : nullptr;
  if (data) std::memcpy(out.data(), data->constData(), std::min<size_t>(size_t(data->size()), sizeof(out)));
  return out;
}

float ZVGPUBindings::floatValue(const QString& name, float fallback) const {
  // The fallback covers an unbound name. A bound argument that is not of a float type reads as 0
  // instead.
  return isBound(name) ? floats(name)[0] : fallback;
}

ZVGPUFunctionLibrary::ZVGPUFunctionLibrary() = default;
ZVGPUFunctionLibrary::~ZVGPUFunctionLibrary() = default;

Ref<ZVGPUFunctionLibrary> ZVGPUFunctionLibrary::kitLibrary() {
  // A function-local static is initialised once even when threads race here, so the kit's
  // functions are registered a single time.
  static const Ref<ZVGPUFunctionLibrary> library = [] {
    Ref<ZVGPUFunctionLibrary> l = make<ZVGPUFunctionLibrary>();
    ZVAddGPUKitFunctions(*l);
    return l;
  }();
  return library;
}

// The shared pointer keeps the function usable after it has been replaced or removed.
std::shared_ptr<const ZVGPUFunction> ZVGPUFunctionLibrary::newFunctionWithName(const QString& name) const {
  std::lock_guard guard(m_mutex);
  auto it = m_functions.find(name);
  return it == m_functions.end() ? nullptr : it->second;
}

void ZVGPUFunctionLibrary::addFunction(ZVGPUFunction function) {
  std::lock_guard guard(m_mutex);
  // The name is copied first because the function is moved from in the next statement, which also
  // needs the key.
  QString name = function.name;
  m_functions[name] = std::make_shared<const ZVGPUFunction>(std::move(function));
}

void ZVGPUFunctionLibrary::removeFunction(const QString& name) {
  std::lock_guard guard(m_mutex);
  m_functions.erase(name);
}

// `shade` is called from several threads at once, so it may not write shared state.
void ZVGPUShadeEachTexel(ZVGPUTexture2D& target, const std::function<ZVGPUFloat4(int x, int y)>& shade) {
  forEachIndex(target.height(), [&](int begin, int end) {
    for (int y = begin; y < end; ++y)
      for (int x = 0; x < target.width(); ++x) target.setTexel(x, y, shade(x, y));
  });
}

ZVGPUFloat4 ZVGPUSampleAt(const ZVGPUTexture2D* texture, const ZVGPUTexture2D& target, int x, int y) {
  if (!texture) return {};
  if (texture->width() == target.width() && texture->height() == target.height()) return texture->texel(x, y);
  // Picks the texel under the pixel's centre. From 2 texels to 4 pixels, x = 1 gives 0.75 and
  // texel 0, x = 2 gives 1.25 and texel 1.
  return texture->texel(int((x + 0.5) * texture->width() / target.width()),
                        int((y + 0.5) * texture->height() / target.height()));
}

}  // namespace vg
