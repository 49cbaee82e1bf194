// Helpers of the model tests: archiving through the XML archiver with the document
// prefix, a recording comic and a notification recorder.
#pragma once
#include <QString>
#include <vector>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"
#include "Dozoruzidov/ZVFoundation/ZVCoalescingUndoManager.h"
#include "Dozoruzidov/ZVFoundation/ZVNotificationCenter.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLUnarchiver.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "TestSupport.h"

namespace vg::test {

// Writes the root with the "xg" prefix and reads it back; warnings are collected.
inline Value roundTrip(const Value& root, const TemporaryFolder& folder, ArrayPtr warnings = makeArray()) {
  // Registered first, so that the element names in the archive can be turned into model objects.
  registerModelClasses();
  // The name is fixed, so a second round trip in the same folder writes to the same file.
  QString file = folder.file(QStringLiteral("index.xml"));
  // A failed write gives an empty value, which the caller's check of the result then reports.
  if (!ZVXMLArchiver::archiveRootObjectToFileCustomNamespacePrefixUrl(root, file, QStringLiteral("xg"),
                                                                      QStringLiteral("http://vignora/xg")))
    return {};
  return ZVXMLUnarchiver::unarchiveObjectWithFileCustomNamespacePrefixUrlWarnings(file, QStringLiteral("xg"), QString(),
                                                                                  warnings);
}

// Reads an archive held in memory, so a test can write XML by hand that lacks keys or holds bad
// text. The default warnings array is made anew for each call; pass one in to look at the
// warnings.
inline Value readXML(const QByteArray& xml, ArrayPtr warnings = makeArray()) {
  registerModelClasses();
  return ZVXMLUnarchiver::unarchiveObjectWithDataCustomNamespacePrefixUrlWarnings(xml, QStringLiteral("xg"), QString(),
                                                                                  warnings);
}

// A comic that counts what it is told and lends an undo manager.
class RecordingComic : public ComicBase {
 public:
  // The comic's reference keeps the manager alive behind the bare pointer that undoManager
  // returns.
  Ref<ZVCoalescingUndoManager> undo = make<ZVCoalescingUndoManager>();
  // Not owned: a test that sets it has to keep the stylesheet alive. Null until then.
  Stylesheet* sheet = nullptr;
  // Undo tracking reads as off until a test turns it on.
  bool tracking = false;
  int added = 0, removed = 0, stylesAdded = 0, stylesRemoved = 0;
  bool undoTrackingIsActive() const override { return tracking; }
  Stylesheet* stylesheet() const override { return sheet; }
  ZVCoalescingUndoManager* undoManager() const override { return undo.get(); }
  void assemblyDidAddSubelementAtIndex(Assembly*, Element*, size_t) override { ++added; }
  void assemblyDidRemoveSubelementAtIndex(Assembly*, Element*, size_t) override { ++removed; }
  void registerUndoOfStyleAddedToStylesOfTypeAtIndexInStylesheet(StyleDef*, const QString&, size_t,
                                                                 Stylesheet*) override {
    ++stylesAdded;
  }
  void registerUndoOfStyleRemovedFromStylesOfTypeAtIndexInStylesheet(StyleDef*, const QString&, size_t,
                                                                     Stylesheet*) override {
    ++stylesRemoved;
  }
};

// Records the notifications of the given names, in order, as "name:details".
class NotificationLog {
 public:
  // The handlers keep a pointer to this log, so it must stay at its address until the destructor
  // has removed them.
  explicit NotificationLog(std::initializer_list<QString> names) {
    for (const QString& name : names)
      m_tokens.push_back(NotificationCenter::defaultCenter().addObserverForName(
          name, nullptr, nullptr, [this](const Notification& n) {
            QString details;
            // Without user info or details the entry is the bare name; otherwise it reads like
            // ElementWillChangeNotification:textIsBeingEdited.
            if (DictionaryPtr info = n.userInfo()) details = info->get(QStringLiteral("details")).string();
            entries.push_back(n.name() + (details.isEmpty() ? QString() : u':' + details));
          }));
  }
  // Handlers left registered would write into a destroyed log.
  ~NotificationLog() {
    for (auto& t : m_tokens) NotificationCenter::defaultCenter().removeObserver(t.get());
  }
  std::vector<QString> entries;

 private:
  std::vector<Ref<Object>> m_tokens;
};

}  // namespace vg::test
