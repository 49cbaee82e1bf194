// A zip archive written to a temporary file beside its target, which replaces the
// target only when every entry was written; otherwise the target is left as it was.
#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

typedef struct zip zip_t;
typedef struct zip_source zip_source_t;

namespace vg {

class ZCKZipWriter {
 public:
  enum Compression { Stored, Deflated };

  explicit ZCKZipWriter(QString path);
  ~ZCKZipWriter();
  ZCKZipWriter(const ZCKZipWriter&) = delete;
  ZCKZipWriter& operator=(const ZCKZipWriter&) = delete;

  std::optional<QString> open();
  // Entries keep the order they are added in; deflated ones at level 9, compressed on
  // a worker while the caller goes on.
  std::optional<QString> add(const QString& name, const QByteArray& data, Compression compression);
  // Closes the archive and moves it over the target.
  std::optional<QString> commit();

 private:
  std::optional<QString> failure(const QString& what);
  zip_source_t* storedSource(const QByteArray& data);
  zip_source_t* deflatingSource(const QByteArray& data);

  QString m_path;
  QString m_temporaryPath;
  zip_t* m_zip = nullptr;
};

}  // namespace vg
