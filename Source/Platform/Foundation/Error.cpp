/*
 * Builds error values and turns them into text for the user. The disk-full helpers settle which
 * code a failed write gets, looking at the volume's free space when the code itself does not blame
 * a full disk. localizedDescription then tries the user info, the domain's registered describer, a
 * sentence for missing files, and last a general sentence with the reason or the bare code.
 * Describers sit in one table for the whole process, guarded by its mutex.
 */
#include "Platform/Foundation/Error.h"

#include <QHash>
#include <mutex>

#include "Platform/Foundation/ErrorDescriptions.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>
#include <cstring>

namespace vg {

VG_DEFINE_CLASS(Error)

Error::Error(QString domain, int64_t code, DictionaryPtr userInfo)
    : m_domain(std::move(domain)), m_code(code), m_userInfo(userInfo ? std::move(userInfo) : std::make_shared<Dictionary>()) {}

namespace {

// Below this many free bytes a volume whose write failed counts as full.
constexpr qint64 NearlyFullVolumeBytes = 1024 * 1024;

// The volume of a path that may not exist yet: that of its nearest existing folder.
QStorageInfo volumeOf(const QString& path) {
  // With only /mnt/x existing, /mnt/x/new/a.txt is tried first, then /mnt/x/new, then /mnt/x,
  // where the loop stops. A path that is its own parent also ends it.
  QFileInfo info(path);
  while (!info.exists() && !info.isRoot() && info.absolutePath() != info.absoluteFilePath())
    info = QFileInfo(info.absolutePath());
  return QStorageInfo(info.absoluteFilePath());
}

}  // namespace

bool isDiskFullCode(int code) { return code == ENOSPC || code == EDQUOT; }

int diskFullOrCode(const QString& path, int code) {
  if (isDiskFullCode(code) || path.isEmpty()) return code;
  QStorageInfo volume = volumeOf(path);
  // With 500000 bytes available, EIO becomes ENOSPC; with 2000000 it stays EIO. A negative count
  // means the size is unknown and leaves the code alone.
  return volume.isValid() && volume.bytesAvailable() >= 0 && volume.bytesAvailable() < NearlyFullVolumeBytes ? ENOSPC
                                                                                                             : code;
}

int failedWriteCode(const QString& path, int fallback) {
  // Read first, before the volume lookup can change errno. Any value other than a full disk or
  // quota is dropped for `fallback`.
  const int saved = errno;
  return isDiskFullCode(saved) ? saved : diskFullOrCode(path, fallback);
}

QString diskFullDescription(const QString& path) {
  QStorageInfo volume = volumeOf(path);
  QString where = volume.isValid() ? volume.rootPath() : QFileInfo(path).absolutePath();
  // Both values go into one arg call, so a "%2" inside a folder name is not filled in again.
  return QStringLiteral("The disk is full: there is no room left on \u201C%1\u201D to write \u201C%2\u201D.")
      .arg(where, path);
}

Ref<Error> Error::posix(int code, const QString& path) {
  auto info = std::make_shared<Dictionary>();
  if (!path.isEmpty()) info->set(FilePathErrorKey, Value(path));
  // The text is fixed at creation, and localizedDescription prefers it to any describer.
  if (isDiskFullCode(code) && !path.isEmpty()) info->set(LocalizedDescriptionKey, Value(diskFullDescription(path)));
  return create(POSIXErrorDomain, code, info);
}

Ref<Error> Error::underlyingError() const { return m_userInfo->get(UnderlyingErrorKey).asRef<Error>(); }

QString Error::localizedFailureReason() const {
  Value reason = m_userInfo->get(LocalizedFailureReasonErrorKey);
  if (reason.isString()) return reason.string();
  if (m_domain == POSIXErrorDomain) return QString::fromUtf8(std::strerror(int(m_code)));
  return {};
}

namespace {
struct Describers {
  std::mutex mutex;
  QHash<QString, ErrorDescriber> byDomain;
};
// Built on first use, so registering from another file's static initialiser works in any order.
Describers& describers() {
  static Describers shared;
  return shared;
}
}  // namespace

void registerErrorDescriber(const QString& domain, ErrorDescriber describer) {
  Describers& all = describers();
  std::lock_guard lock(all.mutex);
  // A second registration for a domain replaces the first.
  all.byDomain.insert(domain, std::move(describer));
}

QString describeErrorByDomain(const Error& error) {
  ErrorDescriber describer;
  {
    Describers& all = describers();
    std::lock_guard lock(all.mutex);
    // Copied out so that it runs unlocked: a describer may describe an underlying error, which
    // takes this same non-recursive mutex again.
    describer = all.byDomain.value(error.domain());
  }
  return describer ? describer(error) : QString();
}

QString Error::localizedDescription() const {
  Value desc = m_userInfo->get(LocalizedDescriptionKey);
  if (desc.isString()) return desc.string();
  // A describer must not ask its own error for localizedDescription, as that would come straight
  // back here without end.
  if (QString own = describeErrorByDomain(*this); !own.isEmpty()) return own;
  const QString path = m_userInfo->get(FilePathErrorKey).isString() ? m_userInfo->get(FilePathErrorKey).string() : QString();
  if (m_domain == POSIXErrorDomain && m_code == ENOENT && !path.isEmpty())
    return QStringLiteral("There is no file at “%1”.").arg(path);
  const QString reason = localizedFailureReason().trimmed();
  if (!reason.isEmpty())
    return path.isEmpty() ? QStringLiteral("The operation couldn’t be completed. %1").arg(reason)
                          : QStringLiteral("The operation on “%1” couldn’t be completed. %2").arg(path, reason);
  // Nothing says why: the code, for whoever reports it.
  return path.isEmpty() ? QStringLiteral("The operation couldn’t be completed. (%1 error %2.)").arg(m_domain).arg(m_code)
                        : QStringLiteral("The operation on “%1” couldn’t be completed. (%2 error %3.)")
                              .arg(path, m_domain)
                              .arg(m_code);
}

QString Error::description() const {
  return QStringLiteral("Error Domain=%1 Code=%2 \"%3\"").arg(m_domain).arg(m_code).arg(localizedDescription());
}

bool Error::isEqual(const Object* other) const {
  // The cast gives null for a null or foreign object, which then compares unequal.
  auto* e = dynamic_cast<const Error*>(other);
  return e && e->m_domain == m_domain && e->m_code == m_code && e->m_userInfo->isEqual(*m_userInfo);
}

}  // namespace vg
