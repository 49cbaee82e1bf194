/*
 * Recognises an image format from its first bytes and collects orientation, resolution, JPEG
 * component count and date into one ImageHeaderFacts. Each format has a reader that walks its
 * segments, chunks, boxes or fixed fields through the Bytes view. The JPEG and PNG readers pass an
 * embedded EXIF block to the TIFF reader, so tags are interpreted in one place. Resolutions are
 * converted to dots per inch and filtered by positiveValue, which turns a zero into an absent
 * value.
 */
#include "Platform/ImageIO/ImageHeaderFacts.h"

#include <cmath>
#include <cstdint>

namespace vg {

namespace {

constexpr double kCentimetresPerInch = 2.54;

// Bounds-checked reads over a byte span, in either byte order.
class Bytes {
 public:
  // Big-endian is the default because JPEG, PNG and JP2 store numbers that way. readBMP asks for
  // little-endian, and readTIFF switches after seeing the byte-order mark.
  Bytes(const uint8_t* data, size_t size, bool bigEndian = true) : m_data(data), m_size(size), m_big(bigEndian) {}
  size_t size() const { return m_size; }
  // Compares against the bytes left instead of adding offset and count, since that sum could wrap
  // round. With 10 bytes, offset 8 and count 4 fail because only 2 remain.
  bool has(size_t offset, size_t count) const { return offset <= m_size && count <= m_size - offset; }
  // An out-of-range read gives 0 in each accessor, so a caller must use has() where a real 0 has
  // to be told from missing data.
  uint8_t u8(size_t o) const { return has(o, 1) ? m_data[o] : 0; }
  uint16_t u16(size_t o) const {
    if (!has(o, 2)) return 0;
    return m_big ? uint16_t(m_data[o] << 8 | m_data[o + 1]) : uint16_t(m_data[o + 1] << 8 | m_data[o]);
  }
  // The halves go through u16, so both levels follow the same byte order: 00 00 01 2C is 300
  // big-endian, and 2C 01 00 00 is 300 little-endian.
  uint32_t u32(size_t o) const {
    if (!has(o, 4)) return 0;
    return m_big ? uint32_t(u16(o)) << 16 | u16(o + 2) : uint32_t(u16(o + 2)) << 16 | u16(o);
  }
  void setBigEndian(bool big) { m_big = big; }

 private:
  const uint8_t* m_data;
  size_t m_size;
  bool m_big;
};

std::optional<double> positiveValue(double v) {
  if (!std::isfinite(v) || v <= 0) return std::nullopt;
  return v;
}

// Reads IFD0 of a TIFF structure (a TIFF file or EXIF data).
void readTIFF(const uint8_t* data, size_t size, ImageHeaderFacts& facts) {
  Bytes b(data, size);
  if (!b.has(0, 8)) return;
  if (b.u8(0) == 'I' && b.u8(1) == 'I') b.setBigEndian(false);
  else if (!(b.u8(0) == 'M' && b.u8(1) == 'M')) return;
  if (b.u16(2) != 42) return;
  // Offsets in a TIFF structure count from its own first byte, so callers must pass `data`
  // pointing at the byte-order mark and not at the enclosing segment.
  size_t ifd = b.u32(4);
  if (!b.has(ifd, 2)) return;
  unsigned count = b.u16(ifd);
  std::optional<double> xRes, yRes;
  int unit = 2;  // inches unless the file says otherwise
  // An entry is 12 bytes: tag, type, count, then a 4-byte value field. A rational takes 8 bytes
  // and cannot fit there, so the field holds its offset. 720000 over 10000 gives 72.
  auto rational = [&](size_t entry) -> std::optional<double> {
    size_t offset = b.u32(entry + 8);
    if (b.u16(entry + 2) != 5 || !b.has(offset, 8)) return std::nullopt;  // RATIONAL
    uint32_t den = b.u32(offset + 4);
    if (den == 0) return std::nullopt;
    return double(b.u32(offset)) / den;
  };
  // A 16-bit value occupies the first two bytes of the value field. Reading all four in a
  // big-endian file would turn orientation 6 into 393216.
  auto shortValue = [&](size_t entry) { return b.u16(entry + 2) == 3 ? int(b.u16(entry + 8)) : int(b.u32(entry + 8)); };
  // An ASCII date of 20 bytes (type 2), stored at its offset.
  auto dateValue = [&](size_t entry) -> QByteArray {
    const size_t offset = b.u32(entry + 8);
    // The count may be 19 or more, but just the 19 visible characters are copied, leaving out the
    // closing NUL.
    if (b.u16(entry + 2) != 2 || b.u32(entry + 4) < 19 || !b.has(offset, 19)) return {};
    return QByteArray(reinterpret_cast<const char*>(data + offset), 19);
  };
  QByteArray ifdDate;
  // 0 stands for no EXIF directory; a real one cannot start there because the header does.
  size_t exifIFD = 0;
  for (unsigned i = 0; i < count; ++i) {
    size_t entry = ifd + 2 + size_t(i) * 12;
    // A count larger than the data ends the loop at the first entry that does not fit, and the
    // entries before it still count.
    if (!b.has(entry, 12)) break;
    switch (b.u16(entry)) {
      case 0x0112: facts.orientation = shortValue(entry); break;
      case 0x011A: xRes = rational(entry); break;
      case 0x011B: yRes = rational(entry); break;
      case 0x0128: unit = shortValue(entry); break;
      case 0x0132: ifdDate = dateValue(entry); break;
      case 0x8769: exifIFD = b.u32(entry + 8); break;
      default: break;
    }
  }
  QByteArray original, digitised;
  if (exifIFD && b.has(exifIFD, 2)) {
    const unsigned exifCount = b.u16(exifIFD);
    for (unsigned i = 0; i < exifCount; ++i) {
      const size_t entry = exifIFD + 2 + size_t(i) * 12;
      if (!b.has(entry, 12)) break;
      if (b.u16(entry) == 0x9003) original = dateValue(entry);
      else if (b.u16(entry) == 0x9004) digitised = dateValue(entry);
    }
  }
  facts.dateTimeOriginal = !original.isEmpty() ? original : !digitised.isEmpty() ? digitised : ifdDate;
  // Values outside 1 to 8 become 0, the same as no orientation, which lets ImageSource::open ask
  // the Qt reader instead.
  if (facts.orientation < 1 || facts.orientation > 8) facts.orientation = 0;
  // Orientation and date are already stored by now, so a file without an absolute unit loses just
  // its resolution.
  if (unit != 2 && unit != 3) return;  // no absolute unit
  // A value per centimetre is multiplied by 2.54: 118.11 becomes about 300 per inch.
  double scale = unit == 3 ? kCentimetresPerInch : 1;
  if (xRes) facts.dpiWidth = positiveValue(*xRes * scale);
  if (yRes) facts.dpiHeight = positiveValue(*yRes * scale);
}

// Walks the marker segments up to the first scan. The JFIF density is kept aside until the end
// because EXIF resolution wins whichever segment comes first, provided it gives both axes.
void readJPEG(const uint8_t* data, size_t size, ImageHeaderFacts& facts) {
  Bytes b(data, size);
  size_t pos = 2;
  ImageHeaderFacts jfif;
  bool haveExifDPI = false;
  while (b.has(pos, 4)) {
    if (b.u8(pos) != 0xFF) return;
    uint8_t marker = b.u8(pos + 1);
    if (marker == 0xFF) { ++pos; continue; }  // fill byte
    // These markers stand alone with no length field, so reading one would take the following
    // bytes for a length.
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) { pos += 2; continue; }
    if (marker == 0xD9 || marker == 0xDA) break;  // end of image, start of scan
    // The length includes its own two bytes but not the marker. A length of 16 means 14 bytes of
    // body and a next marker at pos + 18.
    size_t length = b.u16(pos + 2);
    if (length < 2 || !b.has(pos + 2, length)) break;
    size_t body = pos + 4, bodySize = length - 2;
    // The five compared bytes include the NUL after the name, and 12 bytes of body reach to the
    // end of the vertical density.
    if (marker == 0xE0 && bodySize >= 12 && std::equal(data + body, data + body + 5, "JFIF")) {
      int units = b.u8(body + 7);
      double x = b.u16(body + 8), y = b.u16(body + 10);
      // With units 0 the two densities give only the pixel aspect ratio, so they are not used as a
      // resolution.
      if (units == 1 || units == 2) {
        double scale = units == 2 ? kCentimetresPerInch : 1;
        jfif.dpiWidth = positiveValue(x * scale);
        jfif.dpiHeight = positiveValue(y * scale);
      }
    } else if (marker == 0xE1 && bodySize > 6 && std::equal(data + body, data + body + 6, "Exif\0\0")) {
      ImageHeaderFacts exif;
      readTIFF(data + body + 6, bodySize - 6, exif);
      facts.orientation = exif.orientation;
      facts.dateTimeOriginal = exif.dateTimeOriginal;
      if (exif.dpiWidth && exif.dpiHeight) {
        facts.dpiWidth = exif.dpiWidth;
        facts.dpiHeight = exif.dpiHeight;
        haveExifDPI = true;
      }
    } else if ((marker >= 0xC0 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 && marker != 0xCC && bodySize >= 6) {
      // A frame header holds precision (1 byte), height (2) and width (2) before the component
      // count. C4, C8 and CC lie in the same marker range but do not start a frame.
      facts.jpegComponents = b.u8(body + 5);
    }
    pos += 2 + length;
  }
  if (!haveExifDPI) {
    facts.dpiWidth = jfif.dpiWidth;
    facts.dpiHeight = jfif.dpiHeight;
  }
}

void readPNG(const uint8_t* data, size_t size, ImageHeaderFacts& facts) {
  Bytes b(data, size);
  size_t pos = 8;
  while (b.has(pos, 12)) {
    uint32_t length = b.u32(pos);
    uint32_t type = b.u32(pos + 4);
    // The length is widened before the 4 checksum bytes are added, so with a 64-bit size_t a huge
    // length cannot wrap and pass the check.
    if (!b.has(pos + 8, size_t(length) + 4)) return;
    if (type == 0x70485973 && length >= 9 && b.u8(pos + 16) == 1) {  // pHYs in pixels per metre
      facts.dpiWidth = positiveValue(b.u32(pos + 8) * 0.0254);
      facts.dpiHeight = positiveValue(b.u32(pos + 12) * 0.0254);
    } else if (type == 0x65584966) {  // eXIf
      ImageHeaderFacts exif;
      readTIFF(data + pos + 8, length, exif);
      // Only orientation and date are taken from EXIF here; a PNG's resolution comes from pHYs
      // alone.
      facts.orientation = exif.orientation;
      facts.dateTimeOriginal = exif.dateTimeOriginal;
    } else if (type == 0x49444154 || type == 0x49454E44) {  // IDAT, IEND: header over
      return;
    }
    pos += 12 + size_t(length);
  }
}

// The box at `offset` of a JPEG 2000 box sequence ending at `end`: its type and
// content span; false when there is none or it overruns.
bool readBox(const Bytes& b, size_t offset, size_t end, uint32_t& type, size_t& content, size_t& contentEnd) {
  if (offset + 8 > end || !b.has(offset, 8)) return false;
  uint64_t length = b.u32(offset);
  type = b.u32(offset + 4);
  content = offset + 8;
  // A length field of 1 means that a 64-bit length follows the type, which moves the content on by
  // 8 bytes.
  if (length == 1) {
    if (!b.has(offset, 16)) return false;
    length = uint64_t(b.u32(offset + 8)) << 32 | b.u32(offset + 12);
    content = offset + 16;
  } else if (length == 0) {
    length = end - offset;  // to the end
  }
  // The length must cover the box's own header, so contentEnd lies beyond offset and a caller
  // stepping from box to box moves forward each time.
  if (length < content - offset || length > end - offset) return false;
  contentEnd = offset + size_t(length);
  return true;
}

// The resolution of a JP2 file's header box: the default display resolution,
// else the capture resolution, in grid points per metre.
void readJP2(const uint8_t* data, size_t size, ImageHeaderFacts& facts) {
  Bytes b(data, size);
  // Searches sibling boxes only. Passing the content span of one result to the next call goes down
  // a level, as from jp2h to "res " to resd.
  auto find = [&](size_t from, size_t end, uint32_t wanted, size_t& content, size_t& contentEnd) {
    uint32_t type = 0;
    for (size_t offset = from; readBox(b, offset, end, type, content, contentEnd); offset = contentEnd)
      if (type == wanted) return true;
    return false;
  };
  size_t header = 0, headerEnd = 0, res = 0, resEnd = 0, box = 0, boxEnd = 0;
  if (!find(12, size, 0x6A703268, header, headerEnd) || !find(header, headerEnd, 0x72657320, res, resEnd)) return;  // jp2h, "res "
  if (!find(res, resEnd, 0x72657364, box, boxEnd) && !find(res, resEnd, 0x72657363, box, boxEnd)) return;  // resd, resc
  if (boxEnd - box < 10) return;
  // Vertical then horizontal: numerator, denominator (16 bits each), then the two exponents.
  auto axis = [&](size_t fraction, size_t exponent) -> std::optional<double> {
    uint16_t numerator = b.u16(fraction), denominator = b.u16(fraction + 2);
    if (denominator == 0) return std::nullopt;
    // The exponent is a signed byte: 28346 over 1 with exponent -1 is 2834.6 per metre, or about
    // 72 dpi.
    return positiveValue(double(numerator) / denominator * std::pow(10.0, int8_t(b.u8(exponent))) * 0.0254);
  };
  facts.dpiHeight = axis(box, box + 8);
  facts.dpiWidth = axis(box + 4, box + 9);
}

// The resolution of a BMP file with an information header of 40 bytes or more, in
// pixels per metre (0 when not given).
void readBMP(const uint8_t* data, size_t size, ImageHeaderFacts& facts) {
  Bytes b(data, size, false);
  // The information header follows a 14-byte file header and begins with its own size; a shorter
  // variant has no resolution fields at 38 and 42.
  if (b.u32(14) < 40 || !b.has(38, 8)) return;
  const int32_t x = int32_t(b.u32(38)), y = int32_t(b.u32(42));
  if (x > 0 && y > 0) {
    facts.dpiWidth = positiveValue(x * 0.0254);
    facts.dpiHeight = positiveValue(y * 0.0254);
  }
}

}  // namespace

// The signatures are tested with explicit lengths where they contain zero bytes, which would
// otherwise end the string early. Data that matches none returns the default facts.
ImageHeaderFacts readImageHeaderFacts(const QByteArray& bytes) {
  ImageHeaderFacts facts;
  auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
  size_t size = size_t(bytes.size());
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) readJPEG(data, size, facts);
  else if (size >= 8 && bytes.startsWith("\x89PNG\r\n\x1a\n")) readPNG(data, size, facts);
  else if (size >= 8 && (bytes.startsWith(QByteArray("II*\0", 4)) || bytes.startsWith(QByteArray("MM\0*", 4)))) readTIFF(data, size, facts);
  else if (size >= 12 && bytes.startsWith(QByteArray("\x00\x00\x00\x0cjP  \r\n\x87\n", 12))) readJP2(data, size, facts);
  else if (size >= 54 && bytes.startsWith("BM")) readBMP(data, size, facts);
  return facts;
}

}  // namespace vg
