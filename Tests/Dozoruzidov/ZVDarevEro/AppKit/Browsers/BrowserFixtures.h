// Shared set-up of the browser tests: a home of their own (pictures, downloads, the
// thumbnail cache and the desktop's user folders), and pictures made to order.
#pragma once
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

namespace vg::test {

// A JPEG whose EXIF says when it was taken (none: no EXIF at all).
inline QByteArray jpegTakenAt(QColor colour, QSize size, const char* date = nullptr) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 90);
  if (!date) return jpeg;
  // Little-endian TIFF: IFD0 holds one pointer to the EXIF IFD, which holds the date.
  QByteArray tiff("II\x2a\x00\x08\x00\x00\x00", 8);
  auto u16 = [&](int v) { tiff.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
  auto u32 = [&](uint32_t v) { u16(int(v & 0xffff)); u16(int(v >> 16)); };
  u16(1);
  u16(0x8769); u16(4); u32(1); u32(26);
  u32(0);
  u16(1);
  u16(0x9003); u16(2); u32(20); u32(44);
  u32(0);
  tiff.append(date, 19).append('\0');
  QByteArray app1("\xff\xe1", 2);
  const int length = 2 + 6 + int(tiff.size());
  app1.append(char(length >> 8)).append(char(length & 0xff)).append(QByteArray("Exif\0\0", 6)).append(tiff);
  return jpeg.left(2) + app1 + jpeg.mid(2);
}

inline QByteArray pngOf(QColor colour, QSize size) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(colour);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

inline bool writeFile(const QString& path, const QByteArray& data) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// HOME, the cache and the desktop's user folders point into a fresh folder while it lives.
class TemporaryHome {
 public:
  TemporaryHome() {
    for (const char* name : {"HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) m_saved.append({name, qgetenv(name)});
    qputenv("HOME", m_dir.path().toUtf8());
    qputenv("XDG_CACHE_HOME", (m_dir.path() + "/.cache").toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_dir.path() + "/.config").toUtf8());
    QDir(m_dir.path()).mkpath(QStringLiteral("Pictures"));
    QDir(m_dir.path()).mkpath(QStringLiteral("Downloads"));
    writeFile(m_dir.path() + "/.config/user-dirs.dirs",
              "XDG_PICTURES_DIR=\"$HOME/Pictures\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
  }
  ~TemporaryHome() {
    for (const auto& [name, value] : m_saved) {
      if (value.isNull()) qunsetenv(name);
      else qputenv(name, value);
    }
  }
  QString path() const { return m_dir.path(); }
  QString pictures() const { return m_dir.path() + QStringLiteral("/Pictures"); }
  QString downloads() const { return m_dir.path() + QStringLiteral("/Downloads"); }

 private:
  QTemporaryDir m_dir;
  QList<QPair<const char*, QByteArray>> m_saved;
};

}  // namespace vg::test
