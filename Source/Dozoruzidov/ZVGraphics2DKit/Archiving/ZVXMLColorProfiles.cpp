/*
 * Saves ICC colour profiles as files in an XML archive's folder and loads them back into a table
 * keyed by file name. A profile's name comes from its bytes, so writer and reader agree on it
 * without an index. installColorProfileHooks hands both functions to the archiver and unarchiver.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Archiving/ZVXMLColorProfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLUnarchiver.h"
#include "Dozoruzidov/ZVGraphics2DKit/Archiving/ZVXMLGraphicsKitForms.h"

namespace vg {

namespace {

const QString ProfilePrefix = QStringLiteral("color-profile");
// Profiles larger than this, and files beyond this count, are not read.
constexpr qint64 MaxProfileBytes = 16 * 1024 * 1024;
constexpr int MaxProfileFiles = 256;

}  // namespace

// SHA-256 gives 64 hex digits, of which the first 16 are kept, so a name has 30 characters.
QString colorProfileFileName(const ColorSpace& space) {
  QByteArray digest = QCryptographicHash::hash(space.iccData(), QCryptographicHash::Sha256).toHex().left(16);
  return ProfilePrefix + u'-' + QString::fromLatin1(digest);
}

// Values that are no colour space or carry no ICC data are skipped without failing. Profiles
// written before a failure stay on disk.
bool _realAddColorProfilesToPath(const std::vector<Value>& spaces, const QString& archivePath) {
  const QDir folder = QFileInfo(archivePath).absoluteDir();
  for (const Value& value : spaces) {
    auto* space = value.as<ColorSpace>();
    QByteArray data = space ? space->iccData() : QByteArray();
    if (data.isEmpty()) continue;
    const QString path = folder.filePath(colorProfileFileName(*space));
    QFile existing(path);
    // A file that already holds these bytes is left alone; one with other content is replaced.
    if (existing.open(QIODevice::ReadOnly) && existing.size() == data.size() && existing.readAll() == data) continue;
    // QSaveFile writes to a temporary file until commit, so a failed write leaves the earlier file
    // whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
      ZVLogError("cannot write the colour profile %@", path);
      return false;
    }
  }
  return true;
}

DictionaryPtr _realLoadColorProfilesFromPath(const QString& archivePath) {
  auto table = std::make_shared<Dictionary>();
  const QDir folder = QFileInfo(archivePath).absoluteDir();
  if (!folder.exists()) {
    ZVLogError("error getting directory contents at path %@", folder.path());
    return table;
  }
  // Sorting by name makes the file limit keep the same files on each load.
  const QFileInfoList entries =
      folder.entryInfoList({ProfilePrefix + u'*'}, QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
  int read = 0;
  for (const QFileInfo& entry : entries) {
    // Qt's name filters ignore case by default, so the prefix is checked again exactly.
    if (!entry.fileName().startsWith(ProfilePrefix) || entry.size() > MaxProfileBytes) continue;
    if (++read > MaxProfileFiles) break;
    QFile file(entry.filePath());
    if (!file.open(QIODevice::ReadOnly)) continue;
    if (Ref<ColorSpace> space = ColorSpace::withICCData(file.read(MaxProfileBytes)))
      table->set(entry.fileName(), Value(space));
  }
  return table;
}

namespace zvgraphicsxml {

void installColorProfileHooks() {
  ZVXMLArchiver::setAddColorProfilesHook(_realAddColorProfilesToPath);
  ZVXMLUnarchiver::setLoadColorProfilesHook(_realLoadColorProfilesFromPath);
}

}  // namespace zvgraphicsxml

}  // namespace vg
