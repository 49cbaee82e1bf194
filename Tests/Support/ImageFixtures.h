// Image and PDF files made at run time for the image tests, written from the
// formats' descriptions (EXIF segments, PDF objects with a cross-reference table).
#pragma once
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <vector>
#include <sys/resource.h>
#include <zlib.h>

namespace vg::test {

inline QByteArray encodeQImage(const QImage& image, const char* format, int quality = 90) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setQuality(quality);
  writer.write(image);
  return bytes;
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An image of four coloured quadrants: red top left, green top right, blue bottom
// left, white bottom right (rows top first).
inline QImage quadrantImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      bool right = x >= width / 2, bottom = y >= height / 2;
      image.setPixel(x, y, !bottom ? (right ? qRgb(0, 255, 0) : qRgb(255, 0, 0)) : (right ? qRgb(255, 255, 255) : qRgb(0, 0, 255)));
    }
  return image;
}

// An EXIF APP1 segment (big-endian TIFF) with the given IFD0 entries; each entry
// is {tag, type, value}: SHORT values inline, RATIONAL values as numerator / 1.
struct ExifEntry {
  uint16_t tag;
  uint16_t type;  // 3 SHORT, 5 RATIONAL
  uint32_t value;
};

inline QByteArray exifSegment(const std::vector<ExifEntry>& entries) {
  QByteArray tiff("MM\0*", 4);
  auto u16 = [](QByteArray& b, uint16_t v) { b.append(char(v >> 8)).append(char(v & 0xFF)); };
  auto u32 = [&](QByteArray& b, uint32_t v) { u16(b, uint16_t(v >> 16)); u16(b, uint16_t(v & 0xFFFF)); };
  u32(tiff, 8);
  u16(tiff, uint16_t(entries.size()));
  uint32_t dataOffset = 8 + 2 + uint32_t(entries.size()) * 12 + 4;
  QByteArray extra;
  for (const ExifEntry& e : entries) {
    u16(tiff, e.tag);
    u16(tiff, e.type);
    u32(tiff, 1);
    if (e.type == 5) {
      u32(tiff, dataOffset + uint32_t(extra.size()));
      u32(extra, e.value);
      u32(extra, 1);
    } else {
      u16(tiff, uint16_t(e.value));
      u16(tiff, 0);
    }
  }
  u32(tiff, 0);
  tiff += extra;
  QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
  QByteArray segment("\xFF\xE1", 2);
  u16(segment, uint16_t(body.size() + 2));
  return segment + body;
}

// A JPEG of the image with an EXIF segment right after its start marker.
inline QByteArray jpegWithExif(const QImage& image, const std::vector<ExifEntry>& entries) {
  QByteArray jpeg = encodeQImage(image, "jpeg");
  return jpeg.left(2) + exifSegment(entries) + jpeg.mid(2);
}

// A one-page PDF with the given boxes ("0 0 612 792"), rotation and text.
inline QByteArray pdfDocument(const QString& mediaBox, const QString& cropBox = {}, int rotate = 0,
                              const QString& text = QStringLiteral("Hello"), const QString& extraContent = {}) {
  QByteArray content = "BT /F1 24 Tf 72 700 Td (" + text.toLatin1() + ") Tj ET\n" + extraContent.toLatin1();
  QStringList objects;
  objects << QStringLiteral("<< /Type /Catalog /Pages 2 0 R >>");
  objects << QStringLiteral("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  QString page = QStringLiteral("<< /Type /Page /Parent 2 0 R /MediaBox [%1] ").arg(mediaBox);
  if (!cropBox.isEmpty()) page += QStringLiteral("/CropBox [%1] ").arg(cropBox);
  if (rotate != 0) page += QStringLiteral("/Rotate %1 ").arg(rotate);
  page += QStringLiteral("/Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>");
  objects << page;
  objects << QStringLiteral("<< /Length %1 >>\nstream\n%2endstream").arg(content.size()).arg(QString::fromLatin1(content));
  objects << QStringLiteral("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  QByteArray pdf = "%PDF-1.4\n";
  std::vector<qsizetype> offsets;
  for (int i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i].toLatin1() + "\nendobj\n";
  }
  qsizetype xref = pdf.size();
  pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (qsizetype offset : offsets) pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
  pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         QByteArray::number(xref) + "\n%%EOF\n";
  return pdf;
}

// A PDF whose page tree has no page.
inline QByteArray pdfWithoutPages() {
  QByteArray pdf = "%PDF-1.4\n";
  qsizetype o1 = pdf.size();
  pdf += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
  qsizetype o2 = pdf.size();
  pdf += "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
  qsizetype xref = pdf.size();
  pdf += "xref\n0 3\n0000000000 65535 f \n" + QByteArray::number(o1).rightJustified(10, '0') + " 00000 n \n" +
         QByteArray::number(o2).rightJustified(10, '0') + " 00000 n \n";
  pdf += "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
  return pdf;
}

// A PNG header declaring a huge image, with a valid IHDR and no pixel data.
inline QByteArray pngDeclaring(uint32_t width, uint32_t height) {
  QByteArray png = encodeQImage(QImage(1, 1, QImage::Format_RGB32), "png");
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = char(width >> (24 - 8 * i));
    png[20 + i] = char(height >> (24 - 8 * i));
  }
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.constData() + 12), 17);  // type and data of IHDR
  for (int i = 0; i < 4; ++i) png[29 + i] = char(crc >> (24 - 8 * i));
  return png;
}

// One PNG chunk: length, type, data and the CRC of type and data.
inline QByteArray pngChunk(const char* type, const QByteArray& data) {
  QByteArray chunk(4, '\0');
  qToBigEndian<quint32>(quint32(data.size()), chunk.data());
  chunk += QByteArray(type, 4) + data;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.constData() + 4), uInt(chunk.size() - 4));
  QByteArray tail(4, '\0');
  qToBigEndian<quint32>(quint32(crc), tail.data());
  return chunk + tail;
}

// An 8-bit RGB PNG of one colour, of any size, made without holding its pixels: the
// first row is stored plainly and every later row as "same as above" (filter Up, all
// zeros), so groups of rows compress to one deflate block ended by a full flush, which
// is then repeated. A 16,000-pixel square takes about 0.75 MB.
inline QByteArray solidPNG(int width, int height, QRgb colour) {
  QByteArray header(13, '\0');
  qToBigEndian<quint32>(quint32(width), header.data());
  qToBigEndian<quint32>(quint32(height), header.data() + 4);
  header[8] = 8;  // bits per sample
  header[9] = 2;  // RGB
  const qsizetype rowBytes = 1 + 3 * qsizetype(width);
  QByteArray first(rowBytes, '\0');
  for (int x = 0; x < width; ++x) {
    first[1 + 3 * x] = char(qRed(colour));
    first[2 + 3 * x] = char(qGreen(colour));
    first[3 + 3 * x] = char(qBlue(colour));
  }
  QByteArray up(rowBytes, '\0');
  up[0] = 2;
  z_stream z{};
  deflateInit(&z, 9);
  auto compress = [&z](const QByteArray& in, int flush) {
    QByteArray out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    do {
      char buffer[65536];
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      deflate(&z, flush);
      out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
    } while (z.avail_out == 0 || z.avail_in > 0);
    return out;
  };
  constexpr int Group = 64;
  QByteArray stream = compress(first, Z_FULL_FLUSH);
  uLong adler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(first.constData()), uInt(rowBytes));
  const uLong upAdler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(up.constData()), uInt(rowBytes));
  const QByteArray block = compress(up.repeated(Group), Z_FULL_FLUSH);
  int left = height - 1;
  for (; left >= Group; left -= Group) {
    stream += block;
    for (int i = 0; i < Group; ++i) adler = adler32_combine(adler, upAdler, rowBytes);
  }
  stream += compress(up.repeated(left), Z_FINISH);
  for (int i = 0; i < left; ++i) adler = adler32_combine(adler, upAdler, rowBytes);
  deflateEnd(&z);
  // The stream's checksum covers every row, not only those deflate saw.
  qToBigEndian<quint32>(quint32(adler), stream.data() + stream.size() - 4);
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", stream) + pngChunk("IEND", {});
}

// A small PNG with a text chunk that declares `length` bytes and holds a few, placed
// before the image data or after it: a reader that believes the length allocates it.
inline QByteArray pngWithTextDeclaring(uint32_t length, bool afterImageData) {
  const QByteArray png = encodeQImage(quadrantImage(8, 8), "png");
  QByteArray chunk(8, '\0');
  for (int i = 0; i < 4; ++i) chunk[i] = char(length >> (24 - 8 * i));
  chunk.replace(4, 4, "tEXt");
  chunk += QByteArray("Thumb::URI\0file:///x.png", 25) + QByteArray(4, '\0');
  const qsizetype at = afterImageData ? png.indexOf("IEND") - 4 : 33;  // before IEND, or after IHDR
  return png.left(at) + chunk + png.mid(at);
}

// The process's peak resident memory so far, in kilobytes.
inline long peakResidentKilobytes() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace vg::test
