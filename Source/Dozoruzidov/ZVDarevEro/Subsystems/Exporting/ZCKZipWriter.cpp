#include "ZCKZipWriter.h"

#include <zip.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vg {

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
  // libzip reads the bytes when the archive closes, so it owns a copy.
  void* copy = std::malloc(size_t(std::max<qsizetype>(data.size(), 1)));
  if (!copy) return failure(QStringLiteral("out of memory"));
  std::memcpy(copy, data.constData(), size_t(data.size()));
  zip_source_t* source = zip_source_buffer(m_zip, copy, zip_uint64_t(data.size()), 1);
  if (!source) {
    std::free(copy);
    return failure(QStringLiteral("no source for ") + name);
  }
  const zip_int64_t index = zip_file_add(m_zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (index < 0) {
    zip_source_free(source);
    return failure(QStringLiteral("cannot add ") + name);
  }
  const bool stored = compression == Stored;
  if (zip_set_file_compression(m_zip, zip_uint64_t(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, stored ? 0 : 9) != 0)
    return failure(QStringLiteral("cannot compress ") + name);
  // No timestamps or other extra fields: some readers want "mimetype" bare.
  if (zip_file_extra_fields_count(m_zip, zip_uint64_t(index), ZIP_FL_LOCAL | ZIP_FL_CENTRAL) > 0 &&
      zip_file_extra_field_delete(m_zip, zip_uint64_t(index), ZIP_EXTRA_FIELD_ALL, ZIP_FL_LOCAL | ZIP_FL_CENTRAL) != 0)
    return failure(QStringLiteral("cannot strip extra fields of ") + name);
  return std::nullopt;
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
