/*
 * Merges edits into one pending record and hands it to the layout managers. A change arrives
 * through edited, which folds it into the shared mask, range and length change; processEditing
 * then runs at once, or from endEditing when a batch is open. It fixes attributes, calls the
 * delegate, tells the managers and resets the record, while m_processing stops nested edits from
 * starting a second pass.
 */
#include "Platform/Text/TextStorage.h"

#include <algorithm>

#include "Platform/Text/LayoutManager.h"

namespace vg {

VG_DEFINE_CLASS(TextStorage)

Ref<TextStorage> TextStorage::withString(const QString& string, const Attributes& attributes) {
  Ref<TextStorage> storage = make<TextStorage>();
  storage->MutableAttributedString::replaceCharactersInRange({0, 0}, *AttributedString::withString(string, attributes));
  return storage;
}

Ref<TextStorage> TextStorage::withAttributedString(const AttributedString& string) {
  Ref<TextStorage> storage = make<TextStorage>();
  storage->setAttributedString(string);
  return storage;
}

TextStorage::~TextStorage() {
  for (const Ref<LayoutManager>& manager : m_layoutManagers) manager->setTextStorage(nullptr);
}

void TextStorage::addLayoutManager(const Ref<LayoutManager>& manager) {
  if (!manager || std::find(m_layoutManagers.begin(), m_layoutManagers.end(), manager) != m_layoutManagers.end()) return;
  // A manager has one storage at a time. Leaving the old one clears its storage pointer, so this
  // must come before that pointer is set to this storage.
  if (TextStorage* old = manager->textStorage()) old->removeLayoutManager(manager.get());
  m_layoutManagers.push_back(manager);
  manager->setTextStorage(this);
}

void TextStorage::removeLayoutManager(LayoutManager* manager) {
  auto it = std::find_if(m_layoutManagers.begin(), m_layoutManagers.end(),
                         [&](const Ref<LayoutManager>& m) { return m.get() == manager; });
  if (it == m_layoutManagers.end()) return;
  // Holds the manager past the erase, which may drop the last other reference.
  Ref<LayoutManager> keep = *it;
  m_layoutManagers.erase(it);
  keep->setTextStorage(nullptr);
}

void TextStorage::edited(bool characters, Range newRange, int64_t changeInLength) {
  m_editedMask |= characters ? TextStorageEditedCharacters : TextStorageEditedAttributes;
  if (m_editedRange.location == Range::NotFound) {
    m_editedRange = newRange;
  } else {
    // Shift the collected range by the change and join the new one.
    uint64_t start = m_editedRange.location, end = m_editedRange.end();
    // With {5, 3} collected, an edit with newRange {2, 4} and change +4 moves start to 9 and end
    // to 12; joining the new range then gives {2, 10}.
    if (newRange.location <= start && changeInLength != 0) start = uint64_t(std::max<int64_t>(0, int64_t(start) + changeInLength));
    if (newRange.location <= end) end = uint64_t(std::max<int64_t>(int64_t(start), int64_t(end) + changeInLength));
    start = std::min(start, newRange.location);
    end = std::max(end, newRange.end());
    m_editedRange = {start, end - start};
  }
  m_editedRange.location = std::min<uint64_t>(m_editedRange.location, length());
  // Relies on the location being clamped first: otherwise the unsigned subtraction could wrap.
  m_editedRange.length = std::min<uint64_t>(m_editedRange.length, length() - m_editedRange.location);
  m_changeInLength += changeInLength;
  if (!isEditing()) processEditing();
}

void TextStorage::endEditing() {
  MutableAttributedString::endEditing();
  if (!isEditing() && m_editedMask != 0) processEditing();
}

void TextStorage::processEditing() {
  if (m_processing) return;
  m_processing = true;
  if (m_editedMask & TextStorageEditedCharacters || m_editedMask & TextStorageEditedAttributes) {
    // Fixing may edit again; those edits join the range being processed.
    beginEditing();
    fixAttributesInRange(m_editedRange);
    // The base version closes the batch without the override's request for another processing
    // pass.
    MutableAttributedString::endEditing();
  }
  if (m_delegate) m_delegate->textStorageDidProcessEditing(*this, m_editedMask, m_editedRange, m_changeInLength);
  // Read after the delegate call, so that edits it made are included.
  unsigned mask = m_editedMask;
  Range range = m_editedRange;
  int64_t delta = m_changeInLength;
  // A copy, so that managers added or removed during the calls do not disturb the loop.
  std::vector<Ref<LayoutManager>> managers = m_layoutManagers;
  for (const Ref<LayoutManager>& manager : managers) manager->textStorageEdited(mask, range, delta);
  m_editedMask = 0;
  m_editedRange = {Range::NotFound, 0};
  m_changeInLength = 0;
  m_processing = false;
}

}  // namespace vg
