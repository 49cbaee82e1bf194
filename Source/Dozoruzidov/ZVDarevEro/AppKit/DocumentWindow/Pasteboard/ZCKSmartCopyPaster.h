// What a copy of elements carries: the selection pruned and ordered, archived for the
// pasteboard, with a directory of the pictures it uses so that a paste into another
// document can bring them along.
#pragma once
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"

namespace vg {

class ZCKSmartCopyPaster {
 public:
  // Bubbles and tails stand for their balloons, members of copied assemblies and
  // pictures clipped into copied panels go with their owner, a panel brings what refers
  // to it; the result is in z order.
  static std::vector<Element*> adjustArrayForCopy(const std::vector<Element*>& elements);

  // The elements as an archive; empty when they cannot be archived.
  static QByteArray archiveElements(const std::vector<Element*>& elements);
  // The elements of an archive of ours; empty for anything else (another program's
  // data, a damaged archive, classes a copy never holds).
  static std::vector<Ref<Element>> unarchiveElements(const QByteArray& data);
  // Any model object in the document's archive format (a style, elements); nil when unreadable.
  static QByteArray archiveRootObject(const Value& root);
  static Value unarchiveRootObject(const QByteArray& data);

  // {"workingImageDir", "packageImageDir" (when there is one), "images": {ID: {"name", "path"}}}
  // as a property list, for the pictures the elements use.
  static QByteArray pictureDirectoryForElements(Comic& comic, const std::vector<Element*>& elements);
  // Copies the directory's pictures that this comic lacks into its working folder under
  // their identifiers. Nothing happens for a directory of the comic's own folder. Only
  // picture files are copied; false, with the error, when one could not be.
  static bool importPicturesFromDirectory(Comic& comic, const QByteArray& directory, Ref<Error>* error);
};

}  // namespace vg
