// Colour spaces over ICC profiles (Little CMS): calibrated and device grey, RGB and
// CMYK, Lab, and spaces made from profile data. Immutable and shared.
#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

#include "Platform/Foundation/Runtime.h"

namespace vg {

// The colour-space models, numbered as the platform numbers them.
enum class ColorSpaceModel : int {
  Unknown = -1,
  Monochrome = 0,
  RGB = 1,
  CMYK = 2,
  Lab = 3,
  DeviceN = 4,
  Indexed = 5,
  Pattern = 6,
};

enum class RenderingIntent : int {
  Default = 0,
  AbsoluteColorimetric,
  RelativeColorimetric,
  Perceptual,
  Saturation,
};

// Platform names of the spaces the program asks for by name.
namespace ColorSpaceName {
inline constexpr const char* GenericGray = "kCGColorSpaceGenericGray";
inline constexpr const char* GenericRGB = "kCGColorSpaceGenericRGB";
inline constexpr const char* GenericCMYK = "kCGColorSpaceGenericCMYK";
inline constexpr const char* GenericGrayGamma2_2 = "kCGColorSpaceGenericGrayGamma2_2";
inline constexpr const char* SRGB = "kCGColorSpaceSRGB";
inline constexpr const char* LinearSRGB = "kCGColorSpaceLinearSRGB";
inline constexpr const char* GenericLab = "kCGColorSpaceGenericLab";
inline constexpr const char* DeviceGray = "DeviceGray";
inline constexpr const char* DeviceRGB = "DeviceRGB";
inline constexpr const char* DeviceCMYK = "DeviceCMYK";
}  // namespace ColorSpaceName

class ColorSpace final : public Object {
  VG_OBJECT(ColorSpace, Object)

 public:
  ~ColorSpace() override;

  // Shared well-known spaces. Generic RGB is sRGB; generic grey uses the sRGB curve;
  // generic CMYK is Ghostscript's default CMYK profile (package libgs-common), or a
  // plain complement conversion when that file is absent. Device spaces use the same
  // profiles but are spaces of their own (no name, compared by identity of kind).
  static Ref<ColorSpace> genericGray();
  static Ref<ColorSpace> genericRGB();
  static Ref<ColorSpace> genericCMYK();
  static Ref<ColorSpace> genericLab();
  static Ref<ColorSpace> deviceGray();
  static Ref<ColorSpace> deviceRGB();
  static Ref<ColorSpace> deviceCMYK();
  // The space for a platform colour-space name (ColorSpaceName), or none.
  static Ref<ColorSpace> withName(const QString& name);
  // A space from ICC profile data; none when the data is not a usable profile.
  static Ref<ColorSpace> withICCData(const QByteArray& data);

  ColorSpaceModel model() const { return m_model; }
  // Colour components, alpha not counted.
  size_t numberOfComponents() const;
  // The platform name; empty for an unnamed space.
  const QString& name() const { return m_name; }
  bool isDeviceSpace() const { return m_device; }
  // The ICC profile; empty when the space has none (the fallback CMYK).
  QByteArray iccData() const;

  // Equal spaces: same kind, or the same profile data.
  bool isEqual(const Object* other) const override;
  size_t hash() const override;
  QString description() const override;

  // The Little CMS profile (cmsHPROFILE), owned by the space; none for the fallback CMYK.
  void* lcmsProfile() const;
  // A process-unique number used to key cached transforms.
  uint64_t identifier() const { return m_identifier; }

  struct Private;
  ColorSpace(ColorSpaceModel model, QString name, bool device, std::shared_ptr<Private> profile);

 private:
  ColorSpaceModel m_model;
  QString m_name;
  bool m_device;
  std::shared_ptr<Private> m_private;
  uint64_t m_identifier;
};

}  // namespace vg
