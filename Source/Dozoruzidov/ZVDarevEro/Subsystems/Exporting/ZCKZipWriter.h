// A zip archive written entry by entry as the entries come: each goes to the file at
// once, so memory holds one entry, never the archive. The file is made beside its
// target and replaces the target only when committed; until then (or when anything
// fails) the target is left as it was.
#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace vg {

class ZCKZipWriter {
 public:
  enum Compression { Stored, Deflated };

  // Sizes and offsets past `zip64Limit` are written in the ZIP64 form; the format's own
  // limit unless a test needs small archives in that form.
  explicit ZCKZipWriter(QString path, uint64_t zip64Limit = 0xFFFFFFFEu);
  ~ZCKZipWriter();
  ZCKZipWriter(const ZCKZipWriter&) = delete;
  ZCKZipWriter& operator=(const ZCKZipWriter&) = delete;

  std::optional<QString> open();
  // Writes the entry after those before it: no extra fields, deflated ones at level 9
  // (stored when deflating does not make them smaller).
  std::optional<QString> add(const QString& name, const QByteArray& data, Compression compression);
  // Writes the directory, closes the archive and moves it over the target.
  std::optional<QString> commit();
  // Entries written so far.
  size_t entryCount() const { return m_entries.size(); }

 private:
  struct Entry {
    QByteArray name;
    uint16_t method = 0, flags = 0;
    uint32_t crc = 0;
    uint64_t size = 0, compressedSize = 0, offset = 0;
  };
  std::optional<QString> failure(const QString& what, int code);
  bool write(const char* bytes, size_t count);
  bool write(const QByteArray& bytes) { return write(bytes.constData(), size_t(bytes.size())); }
  bool flush();
  QByteArray centralRecord(const Entry& entry) const;
  QByteArray directoryEnd(uint64_t directoryOffset, uint64_t directorySize) const;
  void discard();

  QString m_path;
  QString m_temporaryPath;
  uint64_t m_zip64Limit;
  int m_fd = -1;
  int m_error = 0;  // errno of the write that failed
  uint16_t m_dosTime = 0, m_dosDate = 0;
  uint64_t m_position = 0;  // bytes handed to the file, buffered ones included
  std::vector<char> m_buffer;
  std::vector<Entry> m_entries;
};

}  // namespace vg
