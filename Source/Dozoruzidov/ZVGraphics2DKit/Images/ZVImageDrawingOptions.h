// The options every image drawing operation takes, and their dictionary keys.
#pragma once
#include <QString>

#include "Platform/Foundation/Value.h"

namespace vg {

inline const QString ZVImageDrawingHighQualityKey = QStringLiteral("HighQuality");
inline const QString ZVImageDrawingInterpolationQualityKey = QStringLiteral("InterpolationQuality");
inline const QString ZVImageDrawingBlendModeKey = QStringLiteral("BlendMode");
inline const QString ZVImageDrawingAlphaKey = QStringLiteral("Alpha");
inline const QString ZVImageDrawingAutoFlipKey = QStringLiteral("AutoFlip");

struct ZVImageDrawingOptions {
  // Antialiasing on and high interpolation by default.
  bool highQuality = false;
  // 1 none, 2 low, 3 high; 0 takes the default of `highQuality`.
  int interpolationQuality = 0;
  // The platform's blend mode number (0 normal, 17 copy, 22 destination-in, 26 plus-darker).
  int blendMode = 0;
  float alpha = 1;
  // Carried for callers; no drawing flips.
  bool autoFlip = false;

  // Reads the keys above from a dictionary; absent keys keep their defaults.
  static ZVImageDrawingOptions fromDictionary(const Dictionary* options);
};

}  // namespace vg
