#include "ZCKZipWriter.h"

#include <zip.h>
#include <zlib.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>

namespace vg {

namespace {

struct DeflatedZipEntry {
  QByteArray compressed;  // raw deflate; empty when compression failed
  zip_uint64_t size = 0;
  zip_uint32_t crc = 0;
};

DeflatedZipEntry deflateZipEntry(const QByteArray& data) {
  DeflatedZipEntry entry;
  entry.size = zip_uint64_t(data.size());
  entry.crc = zip_uint32_t(crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.constData()), size_t(data.size())));
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK) return entry;
  QByteArray out(qsizetype(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  z.avail_in = uInt(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  const int status = deflate(&z, Z_FINISH);
  const uLong written = z.total_out;
  deflateEnd(&z);
  if (status != Z_STREAM_END) return entry;
  out.truncate(qsizetype(written));
  entry.compressed = std::move(out);
  return entry;
}

// An entry deflated on a worker: the archive takes its bytes as they are when it closes.
struct PendingZipDeflate {
  std::shared_future<DeflatedZipEntry> entry;
  zip_uint64_t offset = 0;
  zip_error_t error;
};

zip_int64_t pendingDeflateSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* pending = static_cast<PendingZipDeflate*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN: pending->offset = 0; return 0;
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_READ: {
      const DeflatedZipEntry& entry = pending->entry.get();
      if (entry.compressed.isEmpty()) {
        zip_error_set(&pending->error, ZIP_ER_COMPRESSED_DATA, 0);
        return -1;
      }
      const zip_uint64_t left = zip_uint64_t(entry.compressed.size()) - pending->offset;
      const zip_uint64_t count = std::min(left, length);
      std::memcpy(data, entry.compressed.constData() + pending->offset, size_t(count));
      pending->offset += count;
      return zip_int64_t(count);
    }
    case ZIP_SOURCE_STAT: {
      const DeflatedZipEntry& entry = pending->entry.get();
      if (entry.compressed.isEmpty()) {
        zip_error_set(&pending->error, ZIP_ER_COMPRESSED_DATA, 0);
        return -1;
      }
      auto* stat = static_cast<zip_stat_t*>(data);
      zip_stat_init(stat);
      stat->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
      stat->size = entry.size;
      stat->comp_size = zip_uint64_t(entry.compressed.size());
      stat->comp_method = ZIP_CM_DEFLATE;
      stat->crc = entry.crc;
      return zip_int64_t(sizeof(zip_stat_t));
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&pending->error, data, length);
    case ZIP_SOURCE_FREE:
      zip_error_fini(&pending->error);
      delete pending;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: zip_error_set(&pending->error, ZIP_ER_OPNOTSUPP, 0); return -1;
  }
}

}  // namespace

ZCKZipWriter::ZCKZipWriter(QString path) : m_path(std::move(path)) {}

ZCKZipWriter::~ZCKZipWriter() {
  if (m_zip) zip_discard(m_zip);
  if (!m_temporaryPath.isEmpty()) QFile::remove(m_temporaryPath);
}

std::optional<QString> ZCKZipWriter::failure(const QString& what) {
  QString reason = m_zip ? QString::fromUtf8(zip_strerror(m_zip)) : QString();
  return QStringLiteral("Unable to write the archive %1: %2 %3").arg(m_path, what, reason).trimmed();
}

std::optional<QString> ZCKZipWriter::open() {
  const QFileInfo target(m_path);
  if (target.isDir()) return QStringLiteral("Unable to write the archive %1: a folder is there").arg(m_path);
  QTemporaryFile reserve(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral("-XXXXXX"));
  reserve.setAutoRemove(false);
  if (!reserve.open()) return QStringLiteral("Unable to write the archive %1: %2").arg(m_path, reserve.errorString());
  m_temporaryPath = reserve.fileName();
  reserve.close();
  int error = 0;
  m_zip = zip_open(QFile::encodeName(m_temporaryPath).constData(), ZIP_TRUNCATE, &error);
  if (!m_zip) {
    zip_error_t z;
    zip_error_init_with_code(&z, error);
    const QString reason = QString::fromUtf8(zip_error_strerror(&z));
    zip_error_fini(&z);
    return QStringLiteral("Unable to write the archive %1: %2").arg(m_path, reason);
  }
  return std::nullopt;
}

std::optional<QString> ZCKZipWriter::add(const QString& name, const QByteArray& data, Compression compression) {
  if (!m_zip) return QStringLiteral("Unable to write the archive %1: it is not open").arg(m_path);
  zip_source_t* source = compression == Stored ? storedSource(data) : deflatingSource(data);
  if (!source) return failure(QStringLiteral("no source for ") + name);
  const zip_int64_t index = zip_file_add(m_zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (index < 0) {
    zip_source_free(source);
    return failure(QStringLiteral("cannot add ") + name);
  }
  if (compression == Stored && zip_set_file_compression(m_zip, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0)
    return failure(QStringLiteral("cannot store ") + name);
  // No timestamps or other extra fields: some readers want "mimetype" bare.
  if (zip_file_extra_fields_count(m_zip, zip_uint64_t(index), ZIP_FL_LOCAL | ZIP_FL_CENTRAL) > 0 &&
      zip_file_extra_field_delete(m_zip, zip_uint64_t(index), ZIP_EXTRA_FIELD_ALL, ZIP_FL_LOCAL | ZIP_FL_CENTRAL) != 0)
    return failure(QStringLiteral("cannot strip extra fields of ") + name);
  return std::nullopt;
}

zip_source_t* ZCKZipWriter::storedSource(const QByteArray& data) {
  // libzip reads the bytes when the archive closes, so it owns a copy.
  void* copy = std::malloc(size_t(std::max<qsizetype>(data.size(), 1)));
  if (!copy) return nullptr;
  std::memcpy(copy, data.constData(), size_t(data.size()));
  zip_source_t* source = zip_source_buffer(m_zip, copy, zip_uint64_t(data.size()), 1);
  if (!source) std::free(copy);
  return source;
}

zip_source_t* ZCKZipWriter::deflatingSource(const QByteArray& data) {
  auto* pending = new PendingZipDeflate;
  zip_error_init(&pending->error);
  pending->entry = std::async(std::launch::async, deflateZipEntry, data).share();
  zip_source_t* source = zip_source_function(m_zip, pendingDeflateSource, pending);
  if (!source) {
    zip_error_fini(&pending->error);
    delete pending;
  }
  return source;
}

std::optional<QString> ZCKZipWriter::commit() {
  if (!m_zip) return QStringLiteral("Unable to write the archive %1: it is not open").arg(m_path);
  if (zip_close(m_zip) != 0) return failure(QStringLiteral("cannot close"));
  m_zip = nullptr;
  if (std::rename(QFile::encodeName(m_temporaryPath).constData(), QFile::encodeName(m_path).constData()) != 0)
    return QStringLiteral("Unable to write the archive %1: cannot move it into place").arg(m_path);
  QFile(m_path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  m_temporaryPath.clear();
  return std::nullopt;
}

}  // namespace vg
