// What an image helper asks of an element whose picture its own correction settings
// adjust (an image element, a picture bubble).
#pragma once

namespace vg {

class ZVImageCorrectionProcessor;

class CorrectedPictureElement {
 public:
  virtual ~CorrectedPictureElement() = default;
  virtual ZVImageCorrectionProcessor* filterSettings() const = 0;
  // Whether the picture is drawn filtered or corrected.
  virtual bool hasFilteredImage() const = 0;
};

}  // namespace vg
