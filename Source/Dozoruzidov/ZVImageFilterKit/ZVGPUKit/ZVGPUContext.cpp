/*
 * Keeps track of which context each thread works with and guards GPU work with an optional
 * process-wide lock. Work normally runs inside a ZVGPUBracket, which locks, makes sure that a
 * current context exists and puts the earlier one back afterwards. The shared and current contexts
 * live in thread-local storage and need no lock, while the device, the lock and the switches
 * belong to the whole process. Each context also carries a stack of render targets, whose top is
 * the current one.
 */
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUContext.h"

#include <atomic>
#include <mutex>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUFunctionLibrary.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUTexture2D.h"

namespace vg {

VG_DEFINE_CLASS(ZVGPUDevice)
VG_DEFINE_CLASS(ZVGPUCommandQueue)
VG_DEFINE_CLASS(ZVGPURenderPassDescriptor)
VG_DEFINE_CLASS(ZVGPUContext)
VG_DEFINE_CLASS(ZVGPUMultisampler)

namespace {

struct ThreadContexts {
  Ref<ZVGPUContext> shared;
  Ref<ZVGPUContext> current;
};

// Each thread gets its own pair on first use and releases it when it ends.
ThreadContexts& threadContexts() {
  thread_local ThreadContexts contexts;
  return contexts;
}

std::atomic<bool> gLockingEnabled{false};
std::recursive_mutex* gLock = nullptr;
std::once_flag gLockOnce;
std::atomic<int> gLocksMade{0};
std::atomic<bool> gMultisamplerEnabled{true};

}  // namespace

ZVGPUContext::ZVGPUContext() = default;
ZVGPUContext::~ZVGPUContext() = default;

Ref<ZVGPUContext> ZVGPUContext::initWithDevice(const Ref<ZVGPUDevice>& device) {
  // A null device leaves the library and queue null as well, and isValid() then reports false.
  m_device = device;
  m_library = device ? metalLibraryForDevice(device) : nullptr;
  m_commandQueue = device ? make<ZVGPUCommandQueue>() : nullptr;
  return Ref<ZVGPUContext>(this);
}

Ref<ZVGPUDevice> ZVGPUContext::defaultMetalDevice() {
  static const Ref<ZVGPUDevice> device = make<ZVGPUDevice>();
  return device;
}

Ref<ZVGPUFunctionLibrary> ZVGPUContext::metalLibraryForDevice(const Ref<ZVGPUDevice>& device) {
  if (device != defaultMetalDevice()) return createMetalLibraryForDevice(device);
  static const Ref<ZVGPUFunctionLibrary> library = createMetalLibraryForDevice(device);
  return library;
}

Ref<ZVGPUFunctionLibrary> ZVGPUContext::createMetalLibraryForDevice(const Ref<ZVGPUDevice>& device) {
  if (!device) return nullptr;
  return ZVGPUFunctionLibrary::kitLibrary();
}

Ref<ZVGPUContext> ZVGPUContext::sharedContext() {
  ThreadContexts& contexts = threadContexts();
  // Made on a thread's first request. It does not become current until makeCurrentContext is
  // called.
  if (!contexts.shared) contexts.shared = make<ZVGPUContext>()->initWithDevice(defaultMetalDevice());
  return contexts.shared;
}

Ref<ZVGPUContext> ZVGPUContext::currentContext() { return threadContexts().current; }

void ZVGPUContext::setCurrentContext(const Ref<ZVGPUContext>& context) { threadContexts().current = context; }

void ZVGPUContext::makeCurrentContext() { setCurrentContext(Ref<ZVGPUContext>(this)); }

void ZVGPUContext::setLockingEnabled(bool enabled) {
  // The mutex is made before the flag is raised, so a thread that sees locking enabled also finds
  // the mutex. Switch only while no thread is between lock() and unlock(), as each reads the flag
  // for itself.
  if (enabled)
    std::call_once(gLockOnce, [] {
      gLock = new std::recursive_mutex;  // lives for the rest of the process
      ++gLocksMade;
    });
  gLockingEnabled = enabled;
}

bool ZVGPUContext::isLockingEnabled() { return gLockingEnabled; }

void ZVGPUContext::lock() {
  // The mutex is recursive, so a bracket may be opened inside another one on the same thread.
  if (gLockingEnabled && gLock) gLock->lock();
}

void ZVGPUContext::unlock() {
  if (gLockingEnabled && gLock) gLock->unlock();
}

int ZVGPUContext::lockObjectsMade() { return gLocksMade; }

void ZVGPUContext::pushRenderPassDescriptor(const Ref<ZVGPURenderPassDescriptor>& descriptor) {
  m_renderPassDescriptors.push_back(descriptor);
}

Ref<ZVGPURenderPassDescriptor> ZVGPUContext::popRenderPassDescriptor() {
  if (m_renderPassDescriptors.empty()) return nullptr;
  // The extra reference keeps the descriptor alive once pop_back drops the stack's own.
  Ref<ZVGPURenderPassDescriptor> top = m_renderPassDescriptors.back();
  m_renderPassDescriptors.pop_back();
  return top;
}

Ref<ZVGPURenderPassDescriptor> ZVGPUContext::currentRenderPassDescriptor() const {
  return m_renderPassDescriptors.empty() ? nullptr : m_renderPassDescriptors.back();
}

uint64_t ZVGPUContext::currentPixelFormat() const {
  Ref<ZVGPURenderPassDescriptor> top = currentRenderPassDescriptor();
  if (!top || !top->texture) return 0;
  return ZVGPUTexture2D::ZVGPUTexture2DPixelFormatToMTLPixelFormat(top->texture->pixelFormat());
}

ZVGPUBracket::ZVGPUBracket() {
  // The lock comes first, so that borrowing the context and all work in the bracket happen under
  // it.
  ZVGPUContext::lock();
  m_previous = ZVGPUContext::currentContext();
  // m_previous stays null in this case, so the destructor leaves the thread without a current
  // context, as it was before.
  if (!m_previous) ZVGPUContext::sharedContext()->makeCurrentContext();
  m_context = ZVGPUContext::currentContext();
}

ZVGPUBracket::~ZVGPUBracket() {
  ZVGPUContext::setCurrentContext(m_previous);
  ZVGPUContext::unlock();
}

Ref<ZVGPUMultisampler> ZVGPUMultisampler::initWithWidthHeight(uint64_t width, uint64_t height) {
  // Also resets the pixel format and the disabled flag, so call it before setPixelFormat or
  // setDisabled.
  m_width = width;
  m_height = height;
  m_pixelFormat = 70;
  m_disabled = false;
  return Ref<ZVGPUMultisampler>(this);
}

void ZVGPUMultisampler::setEnabled(bool enabled) { gMultisamplerEnabled = enabled; }
bool ZVGPUMultisampler::enabled() { return gMultisamplerEnabled; }

}  // namespace vg
