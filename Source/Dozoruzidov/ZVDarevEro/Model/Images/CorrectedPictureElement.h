// What an image helper asks of an element whose picture its own correction settings
// adjust (an image element, a picture bubble), and how such an element keeps them.
#pragma once
#include "Platform/Foundation/Runtime.h"

namespace vg {

class ZVImageCorrectionProcessor;
class ZVImageCorrectionProcessorDelegate;

class CorrectedPictureElement {
 public:
  virtual ~CorrectedPictureElement() = default;
  virtual ZVImageCorrectionProcessor* filterSettings() const = 0;
  // Whether the picture is drawn filtered or corrected.
  virtual bool hasFilteredImage() const = 0;
};

// Replaces the held settings by a copy of the given ones (default settings for none)
// reporting to the delegate; the old settings report to no one.
void replaceCorrectionSettings(Ref<ZVImageCorrectionProcessor>& held, const ZVImageCorrectionProcessor* settings,
                               ZVImageCorrectionProcessorDelegate* delegate);

}  // namespace vg
