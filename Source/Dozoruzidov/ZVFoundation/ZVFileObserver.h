// A file presenter that calls a block when the presented file changes on disk. Its
// owner registers it with FileCoordinator::addFilePresenter and removes it again
// (before the observer goes).
#pragma once
#include <functional>

#include "Platform/Foundation/Documents/FileCoordinator.h"
#include "Platform/Foundation/Object.h"

namespace vg {

class ZVFileObserver : public Object, public FilePresenter {
  VG_OBJECT(ZVFileObserver, Object)
 public:
  using ChangeBlock = std::function<void(ZVFileObserver*)>;
  ZVFileObserver() = default;

  const QString& presentedItemURL() const { return m_presentedItemURL; }
  void setPresentedItemURL(const QString& path) { m_presentedItemURL = path; }
  const ChangeBlock& changeBlock() const { return m_changeBlock; }
  void setChangeBlock(ChangeBlock block) { m_changeBlock = std::move(block); }

  QString presentedItemPath() const override { return m_presentedItemURL; }
  // The main queue: changes arrive on the main thread.
  OperationQueue* presentedItemOperationQueue() const override;
  void presentedItemDidChange() override;

 private:
  QString m_presentedItemURL;
  ChangeBlock m_changeBlock;
};

}  // namespace vg
