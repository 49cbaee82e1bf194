/*
 * Runs a maker function for thumbnails on an operation queue and hands the results back on the
 * main thread. A request enters the live map under a fresh token and shares its cancel flag with
 * the worker. The worker polls that flag before making the picture, then posts a main-thread step
 * that looks the token up again before calling the completion. The blocks hold the shared state
 * weakly, so they can outlive the loader.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ThumbnailLoader.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "Platform/Foundation/Operation.h"
#include "Platform/Foundation/RunLoop.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/DesktopThumbnails.h"

namespace vg {

// Touched on the main thread only, but for the flags the workers poll.
struct ThumbnailLoader::State {
  bool alive = true;
  uint64_t next = 0;
  std::unordered_map<uint64_t, std::shared_ptr<std::atomic<bool>>> live;  // token -> cancelled
};

ThumbnailLoader::ThumbnailLoader(int concurrentThumbnails)
    : m_state(std::make_shared<State>()), m_queue(make<OperationQueue>()), m_maker(desktopThumbnail) {
  // With 16 threads, 16 / 2 = 8 is clamped to 4; with one thread, 0 becomes 2.
  if (concurrentThumbnails <= 0) concurrentThumbnails = std::clamp(QThread::idealThreadCount() / 2, 2, 4);
  m_queue->setMaxConcurrentOperationCount(concurrentThumbnails);
}

ThumbnailLoader::~ThumbnailLoader() {
  cancelAll();
  m_state->alive = false;
  m_queue->cancelAllOperations();
}

uint64_t ThumbnailLoader::request(const QString& file, int pixels, Completion completion) {
  // Tokens start at 1, which leaves 0 free to mean no request.
  const uint64_t token = ++m_state->next;
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  m_state->live[token] = cancelled;
  std::weak_ptr<State> weak = m_state;
  // The maker is copied in, so setMaker affects later requests and no running worker reads
  // m_maker.
  m_queue->addOperationWithBlock([file, pixels, token, cancelled, weak, maker = m_maker,
                                  completion = std::move(completion)]() mutable {
    if (cancelled->load()) return;
    QImage image = maker ? maker(file, pixels) : QImage();
    RunLoop::performOnMainThread(
        [weak, token, image = std::move(image), completion = std::move(completion)] {
          std::shared_ptr<State> state = weak.lock();
          if (!state || !state->alive) return;
          auto found = state->live.find(token);
          // cancel and cancelAll erase the token, so a picture finished after either one is
          // dropped here.
          if (found == state->live.end()) return;
          const bool wasCancelled = found->second->load();
          state->live.erase(found);
          if (!wasCancelled && completion) completion(image);
        },
        false);
  });
  return token;
}

void ThumbnailLoader::cancel(uint64_t token) {
  auto found = m_state->live.find(token);
  if (found == m_state->live.end()) return;
  found->second->store(true);
  m_state->live.erase(found);
}

void ThumbnailLoader::cancelAll() {
  for (auto& [token, flag] : m_state->live) flag->store(true);
  m_state->live.clear();
}

size_t ThumbnailLoader::pendingCount() const { return m_state->live.size(); }

}  // namespace vg
