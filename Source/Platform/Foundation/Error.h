// The error value that failures are reported with: domain, code and user info.
#pragma once
#include <cerrno>
#include "Platform/Foundation/Runtime.h"

namespace vg {

// User-info keys with the platform's meanings.
inline const QString FilePathErrorKey = QStringLiteral("NSFilePath");
inline const QString UnderlyingErrorKey = QStringLiteral("NSUnderlyingError");
inline const QString LocalizedDescriptionKey = QStringLiteral("NSLocalizedDescription");
inline const QString LocalizedFailureReasonErrorKey = QStringLiteral("NSLocalizedFailureReason");
inline const QString POSIXErrorDomain = QStringLiteral("NSPOSIXErrorDomain");

class Error : public Object {
  VG_OBJECT(Error, Object)
 public:
  Error() = default;
  Error(QString domain, int64_t code, DictionaryPtr userInfo = nullptr);
  static Ref<Error> create(const QString& domain, int64_t code, DictionaryPtr userInfo = nullptr) {
    return make<Error>(domain, code, std::move(userInfo));
  }
  // A system error for errno `code`, with the file path when one is given.
  // A full disk or quota (ENOSPC, EDQUOT) says so, naming the file and the volume.
  static Ref<Error> posix(int code, const QString& path = {});

  const QString& domain() const { return m_domain; }
  int64_t code() const { return m_code; }
  // Never none: an empty dictionary when the error has no user info.
  const DictionaryPtr& userInfo() const { return m_userInfo; }
  Ref<Error> underlyingError() const;
  // The reason from the user info; for system errors the C library's text.
  QString localizedFailureReason() const;
  // The description from the user info, else one made from domain and code.
  QString localizedDescription() const;
  QString description() const override;
  bool isEqual(const Object* other) const override;

 private:
  QString m_domain;
  int64_t m_code = 0;
  DictionaryPtr m_userInfo = std::make_shared<Dictionary>();
};

// Sets an optional error out-parameter.
inline void setError(Ref<Error>* out, Ref<Error> error) {
  if (out) *out = std::move(error);
}

// Whether a system error code means that the disk, or the user's quota on it, is full.
bool isDiskFullCode(int code);
// The code of a failed write to `path`: `code` when it already says why, else ENOSPC when
// the volume that holds the path has no room left (writers that lose errno), else `code`.
int diskFullOrCode(const QString& path, int code);
// The code of a write to `path` that just failed: errno when it says the disk is full,
// else as diskFullOrCode with `fallback`.
int failedWriteCode(const QString& path, int fallback = EIO);
// "The disk is full: ..." naming the file and the volume that holds it.
QString diskFullDescription(const QString& path);

}  // namespace vg
