/*
 * Swaps an element's correction settings for a private copy and moves the delegate link.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Images/CorrectedPictureElement.h"

#include "Dozoruzidov/ZVGraphKit/Processors/ZVImageCorrectionProcessor.h"

namespace vg {

void replaceCorrectionSettings(Ref<ZVImageCorrectionProcessor>& held, const ZVImageCorrectionProcessor* settings,
                               ZVImageCorrectionProcessorDelegate* delegate) {
  // Detached first, since the old settings may live on with another holder.
  if (held) held->setDelegate(nullptr);
  held = settings ? dynamicCast<ZVImageCorrectionProcessor>(settings->copy()) : nullptr;
  if (!held) held = make<ZVImageCorrectionProcessor>();
  held->setDelegate(delegate);
}

}  // namespace vg
