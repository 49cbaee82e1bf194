/*
 * Passes a change of the presented file to the block its owner set, or drops it without one.
 */
#include "Dozoruzidov/ZVFoundation/ZVFileObserver.h"

#include "Platform/Foundation/OperationQueue.h"

namespace vg {

VG_DEFINE_CLASS(ZVFileObserver)

OperationQueue* ZVFileObserver::presentedItemOperationQueue() const { return &OperationQueue::mainQueue(); }

void ZVFileObserver::presentedItemDidChange() {
  if (m_changeBlock) m_changeBlock(this);
}

}  // namespace vg
