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
  // data, a damaged archive, classes a copy never holds, one element in two places).
  static std::vector<Ref<Element>> unarchiveElements(const QByteArray& data);

  // What one paste may insert: elements, members of groups, balloons and letterings
  // counted, and characters of text in all of them (a pasted plain text included).
  static constexpr size_t MaximumPastedElements = 5000;
  static constexpr size_t MaximumPastedCharacters = 200000;
  // Why the elements are too much for one paste, for the user; none when they are not.
  static Ref<Error> errorForOversizedPaste(const std::vector<Ref<Element>>& elements);
  static Ref<Error> errorForOversizedText(size_t characters);
  // Any model object in the document's archive format (a style, elements); nil when unreadable.
  static QByteArray archiveRootObject(const Value& root);
  static Value unarchiveRootObject(const QByteArray& data);

  // {"workingImageDir", "packageImageDir" (when there is one), "images": {ID: {"name", "path"}}}
  // as a property list, for the pictures the elements use.
  static QByteArray pictureDirectoryForElements(Comic& comic, const std::vector<Element*>& elements);
  // Copies the directory's pictures that this comic lacks into its working folder under
  // their identifiers. Nothing happens for a directory of the comic's own folder. The
  // directory only names its source: a document this program has open (by its working
  // or packaged folder) or a document package, read as such; the files and names are
  // that document's own, never the directory's. Pictures outside an open source
  // document are referred to where they lie; those a package read from disk records
  // outside itself are refused. False, with the first reason, when one could not be
  // brought, or when the source is no such document; a refused picture leaves no file.
  static bool importImagesFromDirectory(Comic& comic, const QByteArray& directory, Ref<Error>* error);
};

}  // namespace vg
