/*
 * Decodes and encodes JPEG 2000 pictures in memory through OpenJPEG. openDecoder sets a
 * MemoryStream on the caller's bytes and reads just the header, which is enough for the size;
 * decodeJPEG2000 continues with the memory check, the optional reduction and the decode, and
 * toQImage makes 8-bit pixels of the samples. The encoder copies a QImage into component planes,
 * lets the library write a JP2 file into a growing array, then edits the boxes to add the
 * resolution. Library handles sit in unique pointers, so early returns free them.
 */
#include "Platform/ImageIO/JPEG2000Codec.h"

#include <openjpeg.h>

#include <QColorSpace>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace vg {

namespace {

// The length is explicit because the signature starts with zero bytes. Data with this start is a
// boxed JP2 file, while kCodestreamStart marks a bare codestream; openDecoder picks the codec by
// it.
const QByteArray kJP2Signature("\x00\x00\x00\x0cjP  \r\n\x87\n", 12);
const QByteArray kCodestreamStart("\xff\x4f\xff\x51", 4);

// A stream over a byte array in memory, read or written.
struct MemoryStream {
  // Exactly one of input and output is set, and which one decides the direction of the stream.
  // Neither array is owned, so both must outlive the stream.
  const QByteArray* input = nullptr;
  QByteArray* output = nullptr;
  qint64 position = 0;
  qint64 size() const { return input ? input->size() : output->size(); }
};

OPJ_SIZE_T readBytes(void* buffer, OPJ_SIZE_T count, void* user) {
  auto* stream = static_cast<MemoryStream*>(user);
  qint64 left = stream->size() - stream->position;
  // OpenJPEG takes -1, not 0, as the end of the data. A request larger than what is left is
  // answered with a short count.
  if (left <= 0) return OPJ_SIZE_T(-1);
  qint64 n = std::min<qint64>(left, qint64(count));
  std::memcpy(buffer, stream->input->constData() + stream->position, size_t(n));
  stream->position += n;
  return OPJ_SIZE_T(n);
}

OPJ_SIZE_T writeBytes(void* buffer, OPJ_SIZE_T count, void* user) {
  auto* stream = static_cast<MemoryStream*>(user);
  qint64 end = stream->position + qint64(count);
  // The array grows only when the write ends past its current end, so bytes written after a seek
  // backwards replace the old ones. Writing 4 bytes at position 10 of 100 leaves the size at 100.
  if (end > stream->output->size()) stream->output->resize(end);
  std::memcpy(stream->output->data() + stream->position, buffer, count);
  stream->position = end;
  return count;
}

OPJ_BOOL seekTo(OPJ_OFF_T offset, void* user) {
  auto* stream = static_cast<MemoryStream*>(user);
  // Input cannot be positioned past its end, but output can, since writeBytes enlarges the array
  // when bytes arrive.
  if (offset < 0 || (stream->input && offset > stream->size())) return OPJ_FALSE;
  stream->position = offset;
  return OPJ_TRUE;
}

OPJ_OFF_T skipBytes(OPJ_OFF_T count, void* user) {
  auto* stream = static_cast<MemoryStream*>(user);
  // A skip is a relative seek and obeys the same limits. It reports the count moved, or -1 when
  // the target is refused.
  return seekTo(stream->position + count, user) ? count : OPJ_OFF_T(-1);
}

void ignoreMessage(const char*, void*) {}

using Codec = std::unique_ptr<opj_codec_t, decltype(&opj_destroy_codec)>;
using Stream = std::unique_ptr<opj_stream_t, decltype(&opj_stream_destroy)>;
using Image = std::unique_ptr<opj_image_t, decltype(&opj_image_destroy)>;

// Takes ownership of the codec and silences its messages. A null codec is passed on as an empty
// pointer, which callers have to test.
Codec makeCodec(opj_codec_t* codec) {
  if (codec) {
    opj_set_error_handler(codec, ignoreMessage, nullptr);
    opj_set_warning_handler(codec, ignoreMessage, nullptr);
    opj_set_info_handler(codec, ignoreMessage, nullptr);
  }
  return Codec(codec, opj_destroy_codec);
}

Stream makeStream(MemoryStream& memory) {
  // The direction comes from memory.input, so that field must be set before this call when
  // reading. The library buffers 64 KB at a time.
  opj_stream_t* stream = opj_stream_create(1 << 16, memory.input ? OPJ_TRUE : OPJ_FALSE);
  if (stream) {
    // The null argument means the library does not free the MemoryStream. It stays with the caller
    // and must live as long as the returned stream.
    opj_stream_set_user_data(stream, &memory, nullptr);
    if (memory.input) {
      // Tells the library how much data exists, so it can compare declared lengths with what is
      // really left.
      opj_stream_set_user_data_length(stream, OPJ_UINT64(memory.input->size()));
      opj_stream_set_read_function(stream, readBytes);
    } else {
      opj_stream_set_write_function(stream, writeBytes);
    }
    opj_stream_set_skip_function(stream, skipBytes);
    opj_stream_set_seek_function(stream, seekTo);
  }
  return Stream(stream, opj_stream_destroy);
}

// A decoder with the header read.
struct OpenedDecoder {
  Codec codec{nullptr, opj_destroy_codec};
  Stream stream{nullptr, opj_stream_destroy};
  Image image{nullptr, opj_image_destroy};
};

// Leaves `decoder` ready for opj_decode with the main header consumed. The stream keeps pointers
// to `memory` and `data`, so both must outlive `decoder`.
bool openDecoder(const QByteArray& data, MemoryStream& memory, OpenedDecoder& decoder) {
  if (!isJPEG2000(data)) return false;
  memory.input = &data;
  decoder.codec = makeCodec(opj_create_decompress(data.startsWith(kJP2Signature) ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
  decoder.stream = makeStream(memory);
  if (!decoder.codec || !decoder.stream) return false;
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  if (!opj_setup_decoder(decoder.codec.get(), &parameters)) return false;
  opj_image_t* image = nullptr;
  bool ok = opj_read_header(decoder.stream.get(), decoder.codec.get(), &image);
  // The image is adopted before the result is tested, so one allocated by a failing header read is
  // still freed.
  decoder.image.reset(image);
  return ok && image && image->numcomps > 0 && image->x1 > image->x0 && image->y1 > image->y0;
}

// One sample as 8 bits.
int sample8(const opj_image_comp_t& component, size_t index) {
  int value = component.data[index];
  int precision = int(std::clamp<OPJ_UINT32>(component.prec, 1, 31));
  // Signed samples are shifted to start at zero: at 8 bits, -128 becomes 0 and 127 becomes 255.
  if (component.sgnd) value += 1 << (precision - 1);
  // Deeper samples lose their low bits, so 65535 at 16 bits becomes 255. Shallower ones are
  // stretched over the full range, so 9 at 4 bits becomes 9 * 255 / 15 = 153.
  if (precision > 8) value >>= precision - 8;
  else if (precision < 8) value = value * 255 / ((1 << precision) - 1);
  return std::clamp(value, 0, 255);
}

QImage toQImage(const opj_image_t& image) {
  const opj_image_comp_t& first = image.comps[0];
  // The size is that of the first decoded component and not of the image area, because a reduced
  // decode yields smaller components.
  int width = int(first.w), height = int(first.h);
  if (width <= 0 || height <= 0) return {};
  for (OPJ_UINT32 c = 0; c < image.numcomps; ++c)
    if (!image.comps[c].data || image.comps[c].w == 0 || image.comps[c].h == 0) return {};
  // Fewer than three components, or a declared grey colour space, are drawn as grey from component
  // 0. Alpha is then taken by position: the second component for grey, the fourth for colour.
  bool colour = image.numcomps >= 3 && image.color_space != OPJ_CLRSPC_GRAY;
  int alphaComponent = colour ? (image.numcomps >= 4 ? 3 : -1) : (image.numcomps >= 2 ? 1 : -1);
  QImage result(width, height, alphaComponent >= 0 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (result.isNull()) return {};
  auto at = [&](int c, int x, int y) {
    const opj_image_comp_t& component = image.comps[c];
    // Subsampled components are read at the matching place of their own grid.
    size_t cx = std::min<size_t>(size_t(x) * component.w / size_t(width), component.w - 1);
    // For a picture 100 high with a component 50 high, row 99 reads row 49 of that component.
    size_t cy = std::min<size_t>(size_t(y) * component.h / size_t(height), component.h - 1);
    return sample8(component, cy * component.w + cx);
  };
  bool ycc = colour && image.color_space == OPJ_CLRSPC_SYCC;
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < width; ++x) {
      int r = at(0, x, y), g = r, b = r;
      if (colour) {
        g = at(1, x, y);
        b = at(2, x, y);
      }
      if (ycc) {
        // Chroma is centred on 128, so 128 means no colour. With luma 100, cb 128 and cr 178 the
        // result is red 170, green 64, blue 100; the clamps catch sums that leave 0 to 255.
        double luma = r, cb = g - 128.0, cr = b - 128.0;
        r = std::clamp(int(std::lround(luma + 1.402 * cr)), 0, 255);
        g = std::clamp(int(std::lround(luma - 0.344136 * cb - 0.714136 * cr)), 0, 255);
        b = std::clamp(int(std::lround(luma + 1.772 * cb)), 0, 255);
      }
      row[x] = qRgba(r, g, b, alphaComponent >= 0 ? at(alphaComponent, x, y) : 255);
    }
  }
  if (image.icc_profile_buf && image.icc_profile_len > 0 && colour) {
    QColorSpace space = QColorSpace::fromIccProfile(
        QByteArray(reinterpret_cast<const char*>(image.icc_profile_buf), int(image.icc_profile_len)));
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb)) {
      // The pixels are tagged with the embedded profile first, because the conversion starts from
      // the tagged space. A grey picture's profile is not applied.
      result.setColorSpace(space);
      result.convertToColorSpace(QColorSpace::SRgb);
    }
  }
  return result;
}

// Does no bounds check: the caller must make sure that four bytes exist at the offset.
uint32_t bigEndian32(const QByteArray& data, qsizetype offset) {
  auto* p = reinterpret_cast<const uint8_t*>(data.constData() + offset);
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void appendBigEndian(QByteArray& data, uint32_t value, int bytes) {
  // Writes the highest byte first and drops bits above the requested width: 300 in 2 bytes is 01
  // 2C.
  for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) data.append(char((value >> shift) & 0xFF));
}

// A resolution box ("res " holding "resd") in grid points per metre, stored as
// a numerator over 1 times a power of ten.
QByteArray resolutionBox(double dotsPerInch) {
  // The value is scaled by tens into the range 6553.5 to 65535 to keep as many digits as 16 bits
  // allow. 300 dpi is 11811 with exponent 0; 72 dpi is 2834.6, stored as 28346 with exponent -1.
  double value = dotsPerInch / 0.0254;
  int exponent = 0;
  while (value >= 65535 && exponent < 127) value /= 10, ++exponent;
  while (value < 6553.5 && exponent > -128) value *= 10, --exponent;
  uint32_t numerator = uint32_t(std::clamp(std::lround(value), 1L, 65535L));
  QByteArray inner;
  // 18 is the whole inner box: 8 bytes of header, two fractions of 4 bytes and two exponents of 1.
  // Both axes get the same value, so their order does not matter here.
  appendBigEndian(inner, 18, 4);
  inner.append("resd");
  for (int axis = 0; axis < 2; ++axis) {
    appendBigEndian(inner, numerator, 2);
    appendBigEndian(inner, 1, 2);
  }
  inner.append(char(int8_t(exponent)));
  inner.append(char(int8_t(exponent)));
  QByteArray box;
  appendBigEndian(box, uint32_t(8 + inner.size()), 4);
  box.append("res ");
  return box + inner;
}

// Puts the resolution box at the end of the JP2 header box.
bool insertResolution(QByteArray& file, double dotsPerInch) {
  qsizetype offset = 0;
  while (offset + 8 <= file.size()) {
    uint32_t length = bigEndian32(file, offset);
    // A length below 8 cannot cover the box header, and refusing it also keeps the walk from
    // standing still. The special lengths 0 and 1 are refused too, so jp2h must come before any
    // box that uses them.
    if (length < 8 || offset + length > file.size()) return false;
    if (file.mid(offset + 4, 4) == "jp2h") {
      QByteArray box = resolutionBox(dotsPerInch);
      file.insert(offset + length, box);
      // The parent's length must grow by the 26 bytes inserted, or a reader would end jp2h before
      // the new box and take that box for a sibling.
      uint32_t grown = length + uint32_t(box.size());
      for (int i = 0; i < 4; ++i) file[offset + i] = char((grown >> (24 - 8 * i)) & 0xFF);
      return true;
    }
    offset += length;
  }
  return false;
}

}  // namespace

bool isJPEG2000(const QByteArray& head) { return head.startsWith(kJP2Signature) || head.startsWith(kCodestreamStart); }

// Reads just the header and decodes no pixels. The size is that of the image area, without any
// reduction.
std::optional<QSize> readJPEG2000Size(const QByteArray& data) {
  // `memory` is declared before `decoder` so that it is destroyed after the stream that points to
  // it.
  MemoryStream memory;
  OpenedDecoder decoder;
  if (!openDecoder(data, memory, decoder)) return std::nullopt;
  const opj_image_t& image = *decoder.image;
  // The header's sizes are unsigned 32-bit numbers, and the cap keeps a very large one from
  // turning negative as an int.
  return QSize(int(std::min<OPJ_UINT32>(image.x1 - image.x0, INT32_MAX)), int(std::min<OPJ_UINT32>(image.y1 - image.y0, INT32_MAX)));
}

QImage decodeJPEG2000(const QByteArray& data, int allocationLimitMB, int reduce) {
  MemoryStream memory;
  OpenedDecoder decoder;
  if (!openDecoder(data, memory, decoder)) return {};
  opj_image_t& header = *decoder.image;
  // Components beyond grey or RGB with alpha are not drawn; refusing them also
  // bounds the decoder's own buffers (32 bits a sample).
  if (header.numcomps > 4) return {};
  double samples = double(header.x1 - header.x0) * double(header.y1 - header.y0);
  // Counts 4 bytes per component sample plus 4 per pixel of the resulting image. An RGB picture
  // costs 16 bytes a pixel, so under a 1024 MB limit 8000 x 8000 passes and 10000 x 10000 does
  // not. The full size is charged even when a reduction is requested.
  if (samples * (4.0 * header.numcomps + 4) > double(allocationLimitMB) * 1024 * 1024) return {};
  // Each step of the factor halves both sides. The library refuses a factor the file has too few
  // resolution levels for, so smaller ones are tried in turn: 3, 2, 1, then full size. The caller
  // must therefore expect a larger picture than it asked for.
  for (int factor = std::max(0, reduce); factor > 0; --factor)
    if (opj_set_decoded_resolution_factor(decoder.codec.get(), OPJ_UINT32(factor))) break;
  if (!opj_decode(decoder.codec.get(), decoder.stream.get(), decoder.image.get())) return {};
  if (!opj_end_decompress(decoder.codec.get(), decoder.stream.get())) return {};
  return toQImage(*decoder.image);
}

QByteArray encodeJPEG2000(const QImage& source, std::optional<double> quality, std::optional<double> dpi) {
  if (source.isNull()) return {};
  bool grey = source.format() == QImage::Format_Grayscale8;
  QImage pixels = grey ? source : source.convertToFormat(QImage::Format_ARGB32);
  // An alpha channel is written only if some pixel is not fully opaque, so an opaque ARGB picture
  // is stored with three components.
  bool alpha = !grey && pixels.hasAlphaChannel() && [&] {
    for (int y = 0; y < pixels.height(); ++y) {
      auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
      for (int x = 0; x < pixels.width(); ++x)
        if (qAlpha(row[x]) != 255) return true;
    }
    return false;
  }();
  int components = grey ? 1 : alpha ? 4 : 3;
  int width = pixels.width(), height = pixels.height();
  opj_image_cmptparm_t parameters[4];
  // Zeroing leaves the offsets at the origin and the samples unsigned, which fits the 0 to 255
  // values copied in below.
  std::memset(parameters, 0, sizeof parameters);
  for (int c = 0; c < components; ++c) {
    parameters[c].dx = parameters[c].dy = 1;
    parameters[c].w = OPJ_UINT32(width);
    parameters[c].h = OPJ_UINT32(height);
    parameters[c].prec = 8;
  }
  Image image(opj_image_create(OPJ_UINT32(components), parameters, grey ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB),
              opj_image_destroy);
  if (!image) return {};
  // Creating the image sets up the components but not the picture's extent, which the encoder
  // needs as well.
  image->x1 = OPJ_UINT32(width);
  image->y1 = OPJ_UINT32(height);
  // Marks the fourth component as opacity, so that it is not described as another colour.
  if (alpha) image->comps[3].alpha = 1;
  for (int y = 0; y < height; ++y) {
    // The component planes are packed without gaps, while QImage rows may be padded, so rows are
    // fetched by scan line and planes are indexed by width.
    size_t base = size_t(y) * width;
    if (grey) {
      const uchar* row = pixels.constScanLine(y);
      for (int x = 0; x < width; ++x) image->comps[0].data[base + x] = row[x];
      continue;
    }
    auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      image->comps[0].data[base + x] = qRed(row[x]);
      image->comps[1].data[base + x] = qGreen(row[x]);
      image->comps[2].data[base + x] = qBlue(row[x]);
      if (alpha) image->comps[3].data[base + x] = qAlpha(row[x]);
    }
  }

  opj_cparameters_t settings;
  opj_set_default_encoder_parameters(&settings);
  // Each resolution level halves the picture; the smallest must keep a pixel.
  int levels = 1;
  while (levels < 6 && (std::min(width, height) >> levels) > 0) ++levels;
  // The count includes the full size. A shorter side of 5 gives 3 levels, with sides of about 5, 3
  // and 2 pixels; 6 is the most used.
  settings.numresolution = levels;
  settings.tcp_numlayers = 1;
  // The colour transform works on three components together, so it is off for grey; alpha stays
  // outside it.
  settings.tcp_mct = components >= 3 ? 1 : 0;
  if (quality && *quality < 1) {
    settings.irreversible = 1;
    settings.cp_fixed_quality = 1;
    // Quality 0 aims at 20 dB and 0.8 at 40 dB. Quality 1 or none at all takes the lossless branch
    // instead.
    settings.tcp_distoratio[0] = float(20 + 25 * std::clamp(*quality, 0.0, 1.0));  // PSNR in dB
  } else {
    settings.cp_disto_alloc = 1;
    settings.tcp_rates[0] = 0;  // lossless
  }
  Codec codec = makeCodec(opj_create_compress(OPJ_CODEC_JP2));
  QByteArray file;
  MemoryStream memory;
  // Leaving input null makes makeStream create a writing stream into `file`.
  memory.output = &file;
  Stream stream = makeStream(memory);
  if (!codec || !stream || !opj_setup_encoder(codec.get(), &settings, image.get())) return {};
  if (!opj_start_compress(codec.get(), image.get(), stream.get()) || !opj_encode(codec.get(), stream.get()) ||
      !opj_end_compress(codec.get(), stream.get()))
    return {};
  stream.reset();  // flushes what it buffered
  // The insertion shifts the bytes after jp2h, so it has to wait until the encoder has finished
  // writing by position. An absent, non-finite or non-positive resolution is left out, but a
  // failed insertion discards the whole encoding.
  if (dpi && std::isfinite(*dpi) && *dpi > 0 && !insertResolution(file, *dpi)) return {};
  return file;
}

}  // namespace vg
