// The main run loop: the Qt event loop of the application object, on the main thread.
#pragma once
#include <cstdint>
#include <functional>

namespace vg {

class RunLoop {
 public:
  using Block = std::function<void()>;

  // Whether the caller runs on the main thread: the application object's thread, or the
  // thread that loaded the program while there is no application object.
  static bool isMainThread();
  // Whether an application object exists, so that the main loop can run queued work.
  static bool hasMainLoop();

  // Runs `block` on the main thread. Waiting from the main thread runs it at once; not
  // waiting queues it for a later turn. Without an application object it runs at once.
  static void performOnMainThread(Block block, bool waitUntilDone);
  // Runs `block` on the main thread after `seconds`; the answer cancels it (0 when the
  // block already ran because there is no application object).
  static uint64_t performAfterDelay(double seconds, Block block);
  // Cancels a delayed perform; answers whether it was still pending.
  static bool cancelPerform(uint64_t token);
  // How many delayed performs wait to run (cancelled ones are not counted).
  static size_t pendingDelayedPerformCount();
  // Runs `block` when the main loop ends its current turn, after the events pending now.
  // Off the main thread, or without an application object, there is no turn: it runs at once.
  static void performAtEndOfTurn(Block block);

  // For tests and modal waits on the main thread: runs the main loop until `condition`
  // holds or `timeoutMs` pass; answers the condition.
  static bool runUntil(const std::function<bool()>& condition, int timeoutMs);
  // Runs the main loop for `ms` milliseconds (0: one pass over the pending events).
  static void runFor(int ms);
};

}  // namespace vg
