/*
 * Decodes JPEG data with libjpeg, either to pixels or only far enough to judge the header. Each of
 * the three entry points follows the same path: attach the error handler, set the jump target,
 * read the header with its ICC chunks, check components and size against the limit, then start
 * decompression. An error in libjpeg lands back at the setjmp, where the decompressor is destroyed
 * and an empty result returned. CMYK pixels are converted to sRGB here, while colour pixels keep
 * their values and carry their profile along.
 */
#include "Platform/ImageIO/CMYKJPEGDecoder.h"

#include "Platform/Graphics/ZeroedPixels.h"

#include <QColorSpace>
#include <QFile>
#include <csetjmp>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <lcms2.h>

namespace vg {

namespace {

// `base` has to stay the first member: libjpeg only knows a pointer to it, and the error handler
// casts that pointer back to the whole struct to find the jump buffer.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// libjpeg's errors jump back to the caller's setjmp; its warnings stay silent.
void attachJumpingErrors(jpeg_decompress_struct& info, ErrorManager& errors) {
  info.err = jpeg_std_error(&errors.base);
  // libjpeg requires that error_exit does not return to it, hence the jump. setjmp must have been
  // called before any libjpeg call that can fail.
  errors.base.error_exit = [](j_common_ptr cinfo) { std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1); };
  errors.base.output_message = [](j_common_ptr) {};
}

// Profiles a CMYK file without its own profile is read with, first found wins.
const char* const kDefaultCMYKProfiles[] = {
    "/usr/share/color/icc/ghostscript/default_cmyk.icc",
    "/usr/share/color/icc/ghostscript/ps_cmyk.icc",
};

// Returns null when none of the paths opens; the caller then converts without a profile. An opened
// profile belongs to the caller.
cmsHPROFILE openDefaultCMYKProfile() {
  for (const char* path : kDefaultCMYKProfiles)
    if (cmsHPROFILE profile = cmsOpenProfileFromFile(path, "r")) return profile;
  return nullptr;
}

}  // namespace

QImage decodeCMYKJPEG(const QByteArray& data, int allocationLimitMB) {
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  attachJumpingErrors(info, errors);
  // Everything changed after setjmp lives on the heap, so it survives the jump.
  struct State {
    QImage image;
    std::vector<uint8_t> row;
    JOCTET* iccData = nullptr;
    unsigned int iccSize = 0;
    cmsHTRANSFORM transform = nullptr;
    // Runs on every way out, including the return after a jump. The profile bytes come from malloc
    // inside libjpeg, so they go back through free.
    ~State() {
      if (transform) cmsDeleteTransform(transform);
      free(iccData);
    }
  };
  // Created before setjmp so that the pointer itself does not change between setjmp and a jump;
  // only what it points to does.
  auto state = std::make_unique<State>();
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return {};
  }
  QImage& image = state->image;
  std::vector<uint8_t>& row = state->row;
  cmsHTRANSFORM& transform = state->transform;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()));
  jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);  // ICC profile chunks
  jpeg_save_markers(&info, JPEG_APP0 + 14, 0xFFFF);  // Adobe: inverted CMYK
  jpeg_read_header(&info, TRUE);
  // Counts 8 bytes a pixel, in floating point so that large dimensions cannot overflow. A limit of
  // 256 MB admits up to 33,554,432 pixels.
  if (info.num_components != 4 ||
      double(info.image_width) * info.image_height * 8 > double(allocationLimitMB) * 1024 * 1024) {
    jpeg_destroy_decompress(&info);
    return {};
  }
  bool adobeInverted = info.saw_Adobe_marker;
  // Has to be set between reading the header and starting decompression. libjpeg then turns YCCK
  // into CMYK itself, so the loop below sees a single layout.
  info.out_color_space = JCS_CMYK;
  // Joins the APP2 chunks kept by the marker request above; without that request there would be
  // nothing to find. The pointer stays null when the file has no profile.
  jpeg_read_icc_profile(&info, &state->iccData, &state->iccSize);
  cmsHPROFILE input = state->iccData ? cmsOpenProfileFromMem(state->iccData, state->iccSize) : nullptr;
  // An embedded profile for another colour space cannot describe four ink channels, so it is
  // dropped in favour of the default one.
  if (input && cmsGetColorSpace(input) != cmsSigCmykData) {
    cmsCloseProfile(input);
    input = nullptr;
  }
  if (!input) input = openDefaultCMYKProfile();
  cmsHPROFILE output = cmsCreate_sRGBProfile();
  if (input && output)
    transform = cmsCreateTransform(input, TYPE_CMYK_8, output, TYPE_BGRA_8, INTENT_PERCEPTUAL, 0);
  // The transform keeps what it needs from the profiles, so both can be closed before it is used.
  if (input) cmsCloseProfile(input);
  if (output) cmsCloseProfile(output);

  jpeg_start_decompress(&info);
  image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
  if (image.isNull()) std::longjmp(errors.jump, 1);
  row.resize(size_t(info.output_width) * 4);
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {row.data()};
    // Taken before the read, because jpeg_read_scanlines advances output_scanline.
    int y = int(info.output_scanline);
    jpeg_read_scanlines(&info, rows, 1);
    // Adobe writers store CMYK inverted; ICC transforms expect ink amounts.
    if (adobeInverted)
      for (uint8_t& v : row) v = uint8_t(255 - v);
    auto* out = reinterpret_cast<uint32_t*>(image.scanLine(y));
    if (transform) {
      cmsDoTransform(transform, row.data(), out, info.output_width);
      // The transform leaves the fourth byte alone, and Format_RGB32 expects it to be 0xFF.
      for (JDIMENSION x = 0; x < info.output_width; ++x) out[x] |= 0xFF000000u;
    } else {
      for (JDIMENSION x = 0; x < info.output_width; ++x) {
        const uint8_t* p = &row[size_t(x) * 4];
        int k = 255 - p[3];
        // Without a transform each ink simply darkens its opposite channel and black scales all
        // three. Full cyan alone (255, 0, 0, 0) gives k = 255 and so RGB (0, 255, 255); black at
        // 128 alone gives k = 127 and a grey of 127.
        out[x] = qRgb((255 - p[0]) * k / 255, (255 - p[1]) * k / 255, (255 - p[2]) * k / 255);
      }
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return std::move(image);
}

QImage decodeJPEG(const QByteArray& data, int allocationLimitMB, int scaleDenominator) {
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  attachJumpingErrors(info, errors);
  struct State {
    QImage image;
    JOCTET* iccData = nullptr;
    unsigned int iccSize = 0;
    ~State() { free(iccData); }
  };
  auto state = std::make_unique<State>();
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return {};
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()));
  jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
  jpeg_read_header(&info, TRUE);
  bool grey = info.num_components == 1;
  // The limit is checked against the full size at 4 bytes a pixel, even when the scale will make
  // the result smaller.
  if ((info.num_components != 1 && info.num_components != 3) ||
      double(info.image_width) * info.image_height * 4 > double(allocationLimitMB) * 1024 * 1024) {
    jpeg_destroy_decompress(&info);
    return {};
  }
  jpeg_read_icc_profile(&info, &state->iccData, &state->iccSize);
  // Both output layouts match the image format chosen below byte for byte, so libjpeg can write
  // straight into the image's rows.
  info.out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGRX;
  info.scale_num = 1;
  info.scale_denom = unsigned(std::clamp(scaleDenominator, 1, 8));
  jpeg_start_decompress(&info);
  QImage& image = state->image;
  image = grey ? QImage(int(info.output_width), int(info.output_height), QImage::Format_Grayscale8)
               : createZeroedImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
  // Uses the same exit as a libjpeg error, so cleanup stays in one place.
  if (image.isNull()) std::longjmp(errors.jump, 1);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = image.scanLine(int(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  // The pixel values are not converted; the colour space only tells later users how to read them.
  // A profile in a grey file is ignored.
  if (state->iccData && !grey) {
    QColorSpace space = QColorSpace::fromIccProfile(QByteArray(reinterpret_cast<const char*>(state->iccData), int(state->iccSize)));
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb)) image.setColorSpace(space);
  }
  return std::move(image);
}

std::optional<PlainJPEGHeader> readPlainJPEGHeader(const QByteArray& data, int allocationLimitMB) {
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  attachJumpingErrors(info, errors);
  struct Profile {
    JOCTET* data = nullptr;
    unsigned int size = 0;
    ~Profile() { free(data); }
  };
  auto profile = std::make_unique<Profile>();
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return std::nullopt;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()));
  jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
  jpeg_read_header(&info, TRUE);
  const bool grey = info.num_components == 1;
  const bool fits = double(info.image_width) * info.image_height * 4 <= double(allocationLimitMB) * 1024 * 1024;
  // Three components alone are not enough: a file that stores RGB directly is turned away here,
  // although decodeJPEG accepts it.
  const bool plainColour = grey || (info.num_components == 3 && info.jpeg_color_space == JCS_YCbCr);
  jpeg_read_icc_profile(&info, &profile->data, &profile->size);
  // Copied out now because the decompressor is destroyed before the size is used.
  const QSize size(int(info.image_width), int(info.image_height));
  // Starting a single scan checks its tables without decoding anything (a file of
  // several scans would be read whole, so that waits for the decode).
  if (fits && plainColour && !jpeg_has_multiple_scans(&info)) jpeg_start_decompress(&info);
  jpeg_destroy_decompress(&info);
  if (!fits || !plainColour || size.isEmpty()) return std::nullopt;
  if (profile->data) {
    QColorSpace space = QColorSpace::fromIccProfile(QByteArray(reinterpret_cast<const char*>(profile->data), int(profile->size)));
    // Mirrors decodeJPEG: a grey file's profile, or one Qt cannot parse, has no effect there and
    // so does not rule the file out here.
    if (!grey && space.isValid() && space != QColorSpace(QColorSpace::SRgb)) return std::nullopt;
  }
  return PlainJPEGHeader{size, grey};
}

}  // namespace vg
