/*
 * Turns the program's registered interfaces into TIFF files and then ends the process. ZVDumpUI
 * settles the folder from the user defaults and passes it to ZVDumpInterfaces, which builds each
 * interface with an owner that has no outlets, takes a snapshot of its windows and views, and
 * saves them through writeImage.
 */
#include "Dozoruzidov/ZVAppKit/Application/ZVDumpUI.h"

#include <QDir>
#include <QImage>
#include <QLocale>
#include <QSaveFile>
#include <cstdlib>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/InterfaceFiles/InterfaceBuilder.h"
#include "Platform/UI/Views/ViewSnapshot.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

// The owner of a dumped interface: answers nothing, so builders connect no outlets.
class BeHappy : public Object {
  VG_OBJECT(BeHappy, Object)
};
VG_DEFINE_CLASS(BeHappy)

namespace {

// QSaveFile puts the file at `path` only on commit, so a failed save leaves an earlier image there
// untouched.
bool writeImage(const QImage& image, const QString& path) {
  if (image.isNull()) return false;
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && image.save(&file, "TIFF") && file.commit();
}

}  // namespace

QStringList ZVDumpInterfaces(const QString& folder, const QString& prefix) {
  QStringList written;
  auto owner = make<BeHappy>();
  for (const QString& name : InterfaceBuilderRegistry::shared().names()) {
    const std::vector<Ref<Object>> objects = InterfaceBuilderRegistry::shared().instantiate(name, owner.get());
    // `n` counts the skipped objects too: when a window follows an object that is neither window
    // nor view, its file ends in "_1" and there is no "_0".
    for (size_t n = 0; n < objects.size(); ++n) {
      QImage image;
      if (auto* window = dynamic_cast<Window*>(objects[n].get())) {
        window->center();
        window->orderFront();
        image = snapshotOfWindow(window);
        window->orderOut();
      } else if (auto* view = dynamic_cast<View*>(objects[n].get())) {
        image = snapshotOfView(view);
      } else {
        continue;
      }
      const QString path = QStringLiteral("%1/%2%3_%4_%5.tiff").arg(folder, prefix, name, objects[n]->objectClass().name()).arg(n);
      if (writeImage(image, path)) written << path;
    }
  }
  return written;
}

void ZVDumpUI() {
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  if (!defaults.boolForKey(QStringLiteral("dump"))) return;
  QString folder = defaults.stringForKey(QStringLiteral("dumpPath")).value_or(QString());
  if (folder.isEmpty()) folder = QDir::homePath() + QStringLiteral("/Documents/DumpUI");
  folder += u'/' + Bundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleExecutable"));
  const ArrayPtr languages = defaults.arrayForKey(QStringLiteral("AppleLanguages"));
  const Value first = languages && !languages->empty() ? languages->front() : Value();
  // With executable "Foo" and first language "de" the folder ends in "/Foo/de"; without a language
  // list the locale's name, such as "en_US", takes its place.
  folder += u'/' + (first.isString() ? first.string() : QLocale().name());
  // QSaveFile creates no folders, so the whole path must exist before the dump.
  QDir().mkpath(folder);
  ZVDumpInterfaces(folder, QString());
  ZVRecordLogMessage(ZVLogLevelInfo, QStringLiteral("--- UI dumped to %1").arg(folder));
  std::exit(0);
}

}  // namespace vg
