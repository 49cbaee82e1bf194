/*
 * Wraps Little CMS profiles as colour spaces. The built-in spaces are made once, on first request,
 * and the generic and device space of a model share one Private record, which owns the profile
 * handle and closes it when its last user goes. withICCData() opens a caller's profile and admits
 * it only if it can be converted to sRGB. Each path installs the log handler before it opens or
 * builds a profile; colour conversion then works from the handle and model kept here.
 */
#include "Platform/Graphics/ColorSpace.h"

#include <lcms2.h>

#include <QFile>
#include <atomic>
#include <mutex>

#include "Platform/Graphics/ColorSpacePrivate.h"
#include "Platform/Graphics/GraphicsLog.h"

namespace vg {

VG_DEFINE_CLASS(ColorSpace)

namespace {

// Larger profile data is refused rather than parsed.
constexpr qsizetype MaxProfileBytes = 16 * 1024 * 1024;

// Only uniqueness matters, so the constructor's relaxed increment is enough; isEqual() ignores the
// number, and equal spaces can have different ones.
std::atomic<uint64_t> nextIdentifier{1};

void logLcmsError(cmsContext, cmsUInt32Number code, const char* text) {
  graphicsLog().write(LogType::Debug, QStringLiteral("colour management error %1: %2").arg(code).arg(QString::fromUtf8(text)));
}

void installErrorHandler() {
  static std::once_flag once;
  // The handler belongs to the library's default context, which the calls here use, so setting it
  // once is enough.
  std::call_once(once, [] { cmsSetLogErrorHandler(logLcmsError); });
}

// Signatures from a profile are any 32-bit value, so they are compared as numbers: one
// outside the library's enumeration is no value of that type.
ColorSpaceModel modelOfSignature(cmsUInt32Number signature) {
  switch (signature) {
    case cmsSigGrayData: return ColorSpaceModel::Monochrome;
    case cmsSigRgbData: return ColorSpaceModel::RGB;
    case cmsSigCmykData: return ColorSpaceModel::CMYK;
    case cmsSigLabData: return ColorSpaceModel::Lab;
    default: return ColorSpaceModel::Unknown;
  }
}

QByteArray profileBytes(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  // The first call, with no buffer, only reports the size; the second fills the array. A failure
  // in either gives empty bytes.
  if (!profile || !cmsSaveProfileToMem(profile, nullptr, &size) || size == 0) return {};
  QByteArray bytes(qsizetype(size), Qt::Uninitialized);
  if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) return {};
  return bytes;
}

std::shared_ptr<ColorSpace::Private> wrap(cmsHPROFILE profile) {
  auto p = std::make_shared<ColorSpace::Private>();
  p->profile = profile;
  p->icc = profileBytes(profile);
  return p;
}

cmsHPROFILE makeSRGBGray() {
  // The sRGB transfer curve as a parametric curve of type 4.
  const cmsFloat64Number params[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
  // Type 4 is (a*x + b)^g from d upwards and c*x below: 0.5 gives (0.5 + 0.055) / 1.055 = 0.526,
  // and 0.526^2.4 = 0.214; 0.02 lies on the straight part and gives 0.02 / 12.92 = 0.0015.
  cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, params);
  cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), curve);
  // The profile keeps its own copy of the curve.
  cmsFreeToneCurve(curve);
  return profile;
}

std::shared_ptr<ColorSpace::Private> sharedGrayProfile() {
  // The comma runs the handler's setup first; the static makes one record for both grey spaces.
  static const auto p = (installErrorHandler(), wrap(makeSRGBGray()));
  return p;
}
std::shared_ptr<ColorSpace::Private> sharedRGBProfile() {
  static const auto p = (installErrorHandler(), wrap(cmsCreate_sRGBProfile()));
  return p;
}
std::shared_ptr<ColorSpace::Private> sharedLabProfile() {
  static const auto p = (installErrorHandler(), wrap(cmsCreateLab4Profile(cmsD50_xyY())));
  return p;
}
std::shared_ptr<ColorSpace::Private> sharedCMYKProfile() {
  static const auto p = [] {
    installErrorHandler();
    QFile file(QString::fromUtf8(GenericCMYKProfilePath));
    QByteArray data;
    if (file.open(QIODevice::ReadOnly)) data = file.read(MaxProfileBytes);
    cmsHPROFILE profile = data.isEmpty() ? nullptr : cmsOpenProfileFromMem(data.constData(), cmsUInt32Number(data.size()));
    // The space announces four components, so a readable profile of another model is closed and
    // treated like a missing file.
    if (profile && cmsGetColorSpace(profile) != cmsSigCmykData) {
      cmsCloseProfile(profile);
      profile = nullptr;
    }
    if (!profile) {
      graphicsLogWarning(QStringLiteral("generic CMYK profile %1 not usable; CMYK converts without a profile")
                             .arg(QString::fromUtf8(GenericCMYKProfilePath)));
      // An empty record still gives a CMYK space with four components, but a null handle. It is
      // kept in the static, so the file is not tried again while the program runs.
      return std::make_shared<ColorSpace::Private>();
    }
    auto p = std::make_shared<ColorSpace::Private>();
    p->profile = profile;
    p->icc = data;
    return p;
  }();
  return p;
}

Ref<ColorSpace> makeShared(ColorSpaceModel model, const char* name, bool device,
                           std::shared_ptr<ColorSpace::Private> (*profile)()) {
  // Device spaces pass no name and get an empty one. The profile function is called only here,
  // when a space is first made.
  return make<ColorSpace>(model, name ? QString::fromUtf8(name) : QString(), device, profile());
}

}  // namespace

ColorSpace::Private::~Private() {
  if (profile) cmsCloseProfile(profile);
}

ColorSpace::ColorSpace(ColorSpaceModel model, QString name, bool device, std::shared_ptr<Private> profile)
    : m_model(model),
      m_name(std::move(name)),
      m_device(device),
      m_private(std::move(profile)),
      m_identifier(nextIdentifier.fetch_add(1, std::memory_order_relaxed)) {}

ColorSpace::~ColorSpace() = default;

Ref<ColorSpace> ColorSpace::genericGray() {
  static const Ref<ColorSpace> s = makeShared(ColorSpaceModel::Monochrome, ColorSpaceName::GenericGray, false, sharedGrayProfile);
  return s;
}
Ref<ColorSpace> ColorSpace::genericRGB() {
  static const Ref<ColorSpace> s = makeShared(ColorSpaceModel::RGB, ColorSpaceName::GenericRGB, false, sharedRGBProfile);
  return s;
}
Ref<ColorSpace> ColorSpace::genericCMYK() {
  static const Ref<ColorSpace> s = makeShared(ColorSpaceModel::CMYK, ColorSpaceName::GenericCMYK, false, sharedCMYKProfile);
  return s;
}
Ref<ColorSpace> ColorSpace::genericLab() {
  static const Ref<ColorSpace> s = makeShared(ColorSpaceModel::Lab, ColorSpaceName::GenericLab, false, sharedLabProfile);
  return s;
}
Ref<ColorSpace> ColorSpace::deviceGray() {
  static const Ref<ColorSpace> s = makeShared(ColorSpaceModel::Monochrome, nullptr, true, sharedGrayProfile);
  return s;
}
Ref<ColorSpace> ColorSpace::deviceRGB() {
  static const Ref<ColorSpace> s = makeShared(ColorSpaceModel::RGB, nullptr, true, sharedRGBProfile);
  return s;
}
Ref<ColorSpace> ColorSpace::deviceCMYK() {
  static const Ref<ColorSpace> s = makeShared(ColorSpaceModel::CMYK, nullptr, true, sharedCMYKProfile);
  return s;
}

Ref<ColorSpace> ColorSpace::withName(const QString& name) {
  struct Entry {
    const char* name;
    Ref<ColorSpace> (*space)();
  };
  // Holds functions, not spaces, so looking up one name does not load the other profiles. Both
  // grey names lead to one space, as do generic RGB and sRGB.
  static const Entry table[] = {
      {ColorSpaceName::GenericGray, genericGray},   {ColorSpaceName::GenericGrayGamma2_2, genericGray},
      {ColorSpaceName::GenericRGB, genericRGB},     {ColorSpaceName::SRGB, genericRGB},
      {ColorSpaceName::GenericCMYK, genericCMYK},   {ColorSpaceName::GenericLab, genericLab},
      {ColorSpaceName::DeviceGray, deviceGray},     {ColorSpaceName::DeviceRGB, deviceRGB},
      {ColorSpaceName::DeviceCMYK, deviceCMYK},
  };
  for (const Entry& e : table)
    if (name == QLatin1String(e.name)) return e.space();
  return nullptr;
}

Ref<ColorSpace> ColorSpace::withICCData(const QByteArray& data) {
  installErrorHandler();
  if (data.isEmpty() || data.size() > MaxProfileBytes) return nullptr;
  cmsHPROFILE profile = cmsOpenProfileFromMem(data.constData(), cmsUInt32Number(data.size()));
  if (!profile) return nullptr;
  ColorSpaceModel model = modelOfSignature(cmsUInt32Number(cmsGetColorSpace(profile)));
  const cmsUInt32Number cls = cmsUInt32Number(cmsGetDeviceClass(profile));
  // Link, abstract and named-colour profiles do not map a device's colours to the connection
  // space, so they cannot stand for a colour space.
  bool usable = model != ColorSpaceModel::Unknown && cls != cmsSigLinkClass && cls != cmsSigAbstractClass &&
                cls != cmsSigNamedColorClass;
  if (usable) {
    // A profile that cannot reach sRGB is of no use for drawing.
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM probe = cmsCreateTransform(profile, cmsFormatterForColorspaceOfProfile(profile, 0, TRUE), srgb,
                                             TYPE_RGB_DBL, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
    usable = probe != nullptr;
    if (probe) cmsDeleteTransform(probe);
    cmsCloseProfile(srgb);
  }
  if (!usable) {
    // No record owns the handle yet, so it has to be closed here; from the assignment below on,
    // ~Private() does that.
    cmsCloseProfile(profile);
    return nullptr;
  }
  auto p = std::make_shared<Private>();
  p->profile = profile;
  p->icc = data;
  return make<ColorSpace>(model, QString(), false, std::move(p));
}

size_t ColorSpace::numberOfComponents() const {
  switch (m_model) {
    case ColorSpaceModel::Monochrome: return 1;
    case ColorSpaceModel::RGB:
    case ColorSpaceModel::Lab: return 3;
    case ColorSpaceModel::CMYK: return 4;
    // Zero marks a model that cannot hold a colour here: Color::withColorSpace() refuses it.
    default: return 0;
  }
}

QByteArray ColorSpace::iccData() const { return m_private ? m_private->icc : QByteArray(); }

void* ColorSpace::lcmsProfile() const { return m_private ? m_private->profile : nullptr; }

bool ColorSpace::isEqual(const Object* other) const {
  if (other == this) return true;
  auto* o = dynamic_cast<const ColorSpace*>(other);
  if (!o || o->m_model != m_model || o->m_device != m_device || o->m_name != m_name) return false;
  // One shared record settles it without comparing bytes; otherwise two spaces opened from the
  // same ICC data are equal through their bytes.
  return o->m_private == m_private || (m_private && o->m_private && m_private->icc == o->m_private->icc);
}

size_t ColorSpace::hash() const {
  // Uses just the fields isEqual() compares, so equal spaces hash alike.
  return qHash(m_name) ^ (size_t(m_model) << 4) ^ size_t(m_device) ^ (m_private ? qHash(m_private->icc) : 0);
}

QString ColorSpace::description() const {
  static const char* models[] = {"unknown", "gray", "RGB", "CMYK", "Lab", "DeviceN", "indexed", "pattern"};
  // Moves a model numbered -1 to the first entry; numbers beyond the table read as unknown.
  int index = int(m_model) + 1;
  QString kind = QString::fromLatin1(index >= 0 && index < 8 ? models[index] : "unknown");
  if (!m_name.isEmpty()) return QStringLiteral("<ColorSpace %1 (%2)>").arg(m_name, kind);
  return QStringLiteral("<ColorSpace %1%2>").arg(m_device ? QStringLiteral("device ") : QString(), kind);
}

}  // namespace vg
