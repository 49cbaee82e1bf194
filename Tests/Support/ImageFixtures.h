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
