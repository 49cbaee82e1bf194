// The profile behind a colour space; shared by spaces made from the same profile.
#pragma once
#include <QByteArray>

#include "Platform/Graphics/ColorSpace.h"

namespace vg {

// Ghostscript's default CMYK profile, installed with Ghostscript (package libgs-common).
inline constexpr const char* GenericCMYKProfilePath = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

struct ColorSpace::Private {
  void* profile = nullptr;  // cmsHPROFILE; none for the profile-less CMYK fallback
  QByteArray icc;
  ~Private();
};

}  // namespace vg
