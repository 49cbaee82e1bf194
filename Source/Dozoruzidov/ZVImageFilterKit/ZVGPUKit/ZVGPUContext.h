// The GPU context of the GPU filter kit. No GPU exists here: the "device" runs every
// pass on the CPU, the "library" is the table of CPU fragment functions, and command
// buffers complete as they are committed. Contexts are per thread (a shared one made
// on demand and a current one); an optional process-wide recursive lock brackets GPU work.
#pragma once
#include <cstdint>
#include <vector>

#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUFunctionLibrary.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Runtime.h"

namespace vg {

class ZVGPUTexture2D;

// Stand-in for the GPU device: it only names the limits of the CPU engine.
class ZVGPUDevice : public Object {
  VG_OBJECT(ZVGPUDevice, Object)
 public:
  ZVGPUDevice() = default;
  static constexpr int64_t MaximumTextureSide = 16384;
};

// Stand-in for a command queue: every command runs when its buffer is committed.
class ZVGPUCommandQueue : public Object {
  VG_OBJECT(ZVGPUCommandQueue, Object)
 public:
  ZVGPUCommandQueue() = default;
};

// Load and store actions of a render target (the platform's numbering).
enum class ZVGPULoadAction : int { DontCare = 0, Load = 1, Clear = 2 };

// One render target: colour attachment 0.
class ZVGPURenderPassDescriptor : public Object {
  VG_OBJECT(ZVGPURenderPassDescriptor, Object)
 public:
  ZVGPURenderPassDescriptor() = default;
  Ref<ZVGPUTexture2D> texture;
  ZVGPULoadAction loadAction = ZVGPULoadAction::Load;
  int storeAction = 1;
  float clearColor[4] = {0, 0, 0, 0};
};

class ZVGPUContext : public Object {
  VG_OBJECT(ZVGPUContext, Object)

 public:
  ZVGPUContext();
  ~ZVGPUContext() override;
  Ref<ZVGPUContext> initWithDevice(const Ref<ZVGPUDevice>& device);

  static Ref<ZVGPUDevice> defaultMetalDevice();
  // The shared library for the default device; a new one for any other device.
  static Ref<ZVGPUFunctionLibrary> metalLibraryForDevice(const Ref<ZVGPUDevice>& device);
  static Ref<ZVGPUFunctionLibrary> createMetalLibraryForDevice(const Ref<ZVGPUDevice>& device);

  // Per-thread contexts.
  static Ref<ZVGPUContext> sharedContext();
  static Ref<ZVGPUContext> currentContext();
  static void setCurrentContext(const Ref<ZVGPUContext>& context);
  void makeCurrentContext();

  // The optional process-wide recursive lock (off unless switched on).
  static void setLockingEnabled(bool enabled);
  static void enableLocking(bool enabled) { setLockingEnabled(enabled); }
  static bool isLockingEnabled();
  static void lock();
  static void unlock();
  // How many lock objects were ever made (one at most).
  static int lockObjectsMade();

  Ref<ZVGPUDevice> device() const { return m_device; }
  Ref<ZVGPUFunctionLibrary> library() const { return m_library; }
  Ref<ZVGPUCommandQueue> commandQueue() const { return m_commandQueue; }
  bool isValid() const { return m_device && m_library; }

  // The render-target stack.
  void pushRenderPassDescriptor(const Ref<ZVGPURenderPassDescriptor>& descriptor);
  Ref<ZVGPURenderPassDescriptor> popRenderPassDescriptor();
  Ref<ZVGPURenderPassDescriptor> currentRenderPassDescriptor() const;
  // The platform pixel-format value of the current target's texture; 0 without one.
  uint64_t currentPixelFormat() const;
  size_t renderPassDepth() const { return m_renderPassDescriptors.size(); }

  template <class F> void renderToUsingBlock(const Object*, F&& block) { block(); }

 private:
  Ref<ZVGPUDevice> m_device;
  Ref<ZVGPUFunctionLibrary> m_library;
  Ref<ZVGPUCommandQueue> m_commandQueue;
  std::vector<Ref<ZVGPURenderPassDescriptor>> m_renderPassDescriptors;
};

// The bracket around GPU work: lock, borrow the thread's shared context when none is
// current, and restore the previous current context and unlock at the end.
class ZVGPUBracket {
 public:
  ZVGPUBracket();
  ~ZVGPUBracket();
  ZVGPUBracket(const ZVGPUBracket&) = delete;
  ZVGPUBracket& operator=(const ZVGPUBracket&) = delete;
  ZVGPUContext* context() const { return m_context.get(); }

 private:
  Ref<ZVGPUContext> m_previous;
  Ref<ZVGPUContext> m_context;
};

// A placeholder for a multisampled render target; it holds nothing.
class ZVGPUMultisampler : public Object {
  VG_OBJECT(ZVGPUMultisampler, Object)

 public:
  ZVGPUMultisampler() = default;
  Ref<ZVGPUMultisampler> initWithWidthHeight(uint64_t width, uint64_t height);
  static void setEnabled(bool enabled);
  static bool enabled();

  uint64_t width() const { return m_width; }
  uint64_t height() const { return m_height; }
  uint64_t pixelFormat() const { return m_pixelFormat; }
  void setPixelFormat(uint64_t format) { m_pixelFormat = format; }
  bool disabled() const { return m_disabled; }
  void setDisabled(bool disabled) { m_disabled = disabled; }

  bool prepare() { return false; }
  void resolve(const Rect&) {}
  void resolve() { resolve(makeRect(0, 0, double(m_width), double(m_height))); }
  template <class F> void drawBlock(F&& block) {
    prepare();
    block();
    resolve();
  }

 private:
  uint64_t m_width = 0;
  uint64_t m_height = 0;
  uint64_t m_pixelFormat = 70;
  bool m_disabled = false;
};

}  // namespace vg
