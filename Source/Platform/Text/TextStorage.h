// The text storage: a mutable attributed string that tells its layout managers of
// every edit. Edits inside a begin/end editing batch are collected and processed
// once at the outermost end: attributes are fixed over the edited paragraphs and
// the layout managers invalidate what changed.
#pragma once
#include <vector>

#include "Platform/Text/AttributedString.h"

namespace vg {

class LayoutManager;

enum TextStorageEditActions : unsigned { TextStorageEditedAttributes = 1, TextStorageEditedCharacters = 2 };

class TextStorage;

// Told of each processed edit after the attributes are fixed and before the layout
// managers hear of it; attribute changes it makes join the edit being processed.
class TextStorageDelegate {
 public:
  virtual ~TextStorageDelegate() = default;
  virtual void textStorageDidProcessEditing(TextStorage& storage, unsigned editedMask, Range editedRange,
                                            int64_t changeInLength) = 0;
};

class TextStorage : public MutableAttributedString {
  VG_OBJECT(TextStorage, MutableAttributedString)

 public:
  static Ref<TextStorage> withString(const QString& string = {}, const Attributes& attributes = {});
  static Ref<TextStorage> withAttributedString(const AttributedString& string);

  const std::vector<Ref<LayoutManager>>& layoutManagers() const { return m_layoutManagers; }
  void addLayoutManager(const Ref<LayoutManager>& manager);
  void removeLayoutManager(LayoutManager* manager);

  // Not owned.
  TextStorageDelegate* delegate() const { return m_delegate; }
  void setDelegate(TextStorageDelegate* delegate) { m_delegate = delegate; }

  void endEditing() override;
  // The edit being processed (or last processed).
  unsigned editedMask() const { return m_editedMask; }
  Range editedRange() const { return m_editedRange; }
  int64_t changeInLength() const { return m_changeInLength; }

  ~TextStorage() override;
  TextStorage() = default;

 protected:
  void edited(bool characters, Range newRange, int64_t changeInLength) override;

 private:
  void processEditing();

  std::vector<Ref<LayoutManager>> m_layoutManagers;
  unsigned m_editedMask = 0;
  Range m_editedRange{Range::NotFound, 0};
  int64_t m_changeInLength = 0;
  bool m_processing = false;
  TextStorageDelegate* m_delegate = nullptr;
};

}  // namespace vg
