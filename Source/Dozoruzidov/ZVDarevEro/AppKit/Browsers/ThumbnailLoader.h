// Thumbnails made off the main thread: a request names a file and a size, and its
// completion runs later on the main thread with the picture (null when there is none),
// unless the request was cancelled or the loader is gone by then.
#pragma once
#include <QImage>
#include <QString>
#include <functional>
#include <memory>

#include "Platform/Foundation/OperationQueue.h"

namespace vg {

class ThumbnailLoader {
 public:
  using Completion = std::function<void(const QImage&)>;
  // How a thumbnail is made; the desktop's thumbnail cache by default.
  using Maker = std::function<QImage(const QString& file, int pixels)>;

  // By default, half the cores (two at least, four at most).
  explicit ThumbnailLoader(int concurrentThumbnails = 0);
  ~ThumbnailLoader();
  ThumbnailLoader(const ThumbnailLoader&) = delete;
  ThumbnailLoader& operator=(const ThumbnailLoader&) = delete;

  // Call on the main thread. Answers a token for cancel().
  uint64_t request(const QString& file, int pixels, Completion completion);
  void cancel(uint64_t token);
  void cancelAll();
  // Requests queued or being made.
  size_t pendingCount() const;
  void setMaker(Maker maker) { m_maker = std::move(maker); }

 private:
  struct State;
  std::shared_ptr<State> m_state;
  Ref<OperationQueue> m_queue;
  Maker m_maker;
};

}  // namespace vg
