// Per-thread GPU contexts, the render-target stack, the optional lock and the
// multisampler placeholder.
#include <gtest/gtest.h>

#include <thread>

#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUContext.h"

using namespace vg;

TEST(ZVGPUContext, ContextsArePerThread) {
  Ref<ZVGPUContext> mine = ZVGPUContext::sharedContext();
  EXPECT_EQ(ZVGPUContext::sharedContext(), mine);
  EXPECT_TRUE(mine->isValid());
  Ref<ZVGPUContext> theirs;
  // Starts out non-null, so finding it null afterwards proves that the other thread really had no
  // current context.
  Ref<ZVGPUContext> theirCurrent = mine;
  std::thread other([&] {
    theirCurrent = ZVGPUContext::currentContext();
    theirs = ZVGPUContext::sharedContext();
  });
  // The join must come before the checks, since the thread writes both references without a lock.
  other.join();
  EXPECT_FALSE(theirCurrent);
  EXPECT_NE(theirs, mine);
  EXPECT_EQ(theirs->library(), mine->library());  // the default device's library is shared

  mine->makeCurrentContext();
  EXPECT_EQ(ZVGPUContext::currentContext(), mine);
  ZVGPUContext::setCurrentContext(nullptr);
  EXPECT_FALSE(ZVGPUContext::currentContext());
}

TEST(ZVGPUContext, RenderPassStack) {
  // A context of its own, not the shared one, so the stack is known to start empty.
  Ref<ZVGPUContext> context = make<ZVGPUContext>()->initWithDevice(ZVGPUContext::defaultMetalDevice());
  // Popping an empty stack returns null, and without a target the pixel format is 0.
  EXPECT_FALSE(context->popRenderPassDescriptor());
  EXPECT_EQ(context->currentPixelFormat(), 0u);
  Ref<ZVGPURenderPassDescriptor> a = make<ZVGPURenderPassDescriptor>(), b = make<ZVGPURenderPassDescriptor>();
  context->pushRenderPassDescriptor(a);
  context->pushRenderPassDescriptor(b);
  EXPECT_EQ(context->currentRenderPassDescriptor(), b);
  EXPECT_EQ(context->popRenderPassDescriptor(), b);
  EXPECT_EQ(context->popRenderPassDescriptor(), a);
  EXPECT_FALSE(context->popRenderPassDescriptor());
}

TEST(ZVGPUContext, LockingIsOffUntilSwitchedOnAndMakesOneLock) {
  // The switch is static state shared by the whole process, so this test relies on nothing having
  // turned locking on before it.
  EXPECT_FALSE(ZVGPUContext::isLockingEnabled());
  ZVGPUContext::lock();  // no effect while off
  ZVGPUContext::unlock();
  ZVGPUContext::setLockingEnabled(true);
  // Enabling a second time must keep the existing lock, so the number made stays at 1.
  ZVGPUContext::enableLocking(true);
  EXPECT_EQ(ZVGPUContext::lockObjectsMade(), 1);
  ZVGPUContext::lock();
  ZVGPUContext::lock();  // recursive
  ZVGPUContext::unlock();
  ZVGPUContext::unlock();
  // Switched off again to leave the state as it was found.
  ZVGPUContext::setLockingEnabled(false);
  EXPECT_FALSE(ZVGPUContext::isLockingEnabled());
}

TEST(ZVGPUMultisampler, RunsTheBlockOnceAndPreparesNothing) {
  Ref<ZVGPUMultisampler> sampler = make<ZVGPUMultisampler>()->initWithWidthHeight(64, 32);
  EXPECT_EQ(sampler->pixelFormat(), 70u);
  EXPECT_FALSE(sampler->disabled());
  // prepare() answers false, yet drawBlock still runs its block exactly once.
  EXPECT_FALSE(sampler->prepare());
  int runs = 0;
  sampler->drawBlock([&] { ++runs; });
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(ZVGPUMultisampler::enabled());
}
