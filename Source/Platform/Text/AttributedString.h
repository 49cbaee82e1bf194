// Attributed strings: UTF-16 text (QString) with runs of attribute dictionaries.
// Runs are kept with their start offsets, so the run at an index is found by
// binary search (O(log runs)); adjacent runs with equal attributes are merged.
#pragma once
#include <QString>
#include <functional>
#include <vector>

#include "Platform/Foundation/Runtime.h"

namespace vg {

using Attributes = Dictionary;

// The characters that end a paragraph (LF, CR, U+2029, U+0085; CR LF ends one as a pair).
bool isParagraphSeparator(QChar c);

class MutableAttributedString;

class AttributedString : public Object {
  VG_OBJECT(AttributedString, Object)

 public:
  static Ref<AttributedString> withString(const QString& string = {}, const Attributes& attributes = {});

  const QString& string() const { return m_string; }
  size_t length() const { return size_t(m_string.size()); }

  // The attributes at an index (< length) and the run they hold over.
  const Attributes& attributesAtIndex(size_t index, Range* effectiveRange = nullptr) const;
  Value attributeAtIndex(const QString& name, size_t index, Range* effectiveRange = nullptr) const;
  // The longest range around `index`, within `limit`, over which the attribute keeps its value.
  Value attributeAtIndexLongestEffectiveRange(const QString& name, size_t index, Range* longest, Range limit) const;
  const Attributes& attributesAtIndexLongestEffectiveRange(size_t index, Range* longest, Range limit) const;

  Ref<AttributedString> attributedSubstringFromRange(Range range) const;
  // Calls `body` for each run of the attribute within `range`, with its value (nil when absent).
  void enumerateAttribute(const QString& name, Range range,
                          const std::function<void(const Value&, Range, bool& stop)>& body) const;
  void enumerateAttributes(Range range, const std::function<void(const Attributes&, Range, bool& stop)>& body) const;

  // The range of the paragraphs that overlap `range`, separators included.
  Range paragraphRangeForRange(Range range) const;

  bool isEqualToAttributedString(const AttributedString& other) const;
  bool isEqual(const Object* other) const override;
  size_t hash() const override;
  QString description() const override;
  Ref<Object> copy() const override;
  Ref<Object> mutableCopy() const override;
  Ref<MutableAttributedString> mutableAttributedStringCopy() const;

  struct Run {
    size_t start = 0;
    std::shared_ptr<const Attributes> attributes;
  };
  // The runs in order; for drawing and archiving.
  const std::vector<Run>& runs() const { return m_runs; }
  size_t runCount() const { return m_runs.size(); }
  size_t runIndexAtIndex(size_t index) const;
  Range rangeOfRun(size_t runIndex) const;

  AttributedString() = default;

 protected:
  QString m_string;
  std::vector<Run> m_runs;  // empty exactly when the string is empty
};

class MutableAttributedString : public AttributedString {
  VG_OBJECT(MutableAttributedString, AttributedString)

 public:
  static Ref<MutableAttributedString> withString(const QString& string = {}, const Attributes& attributes = {});

  // Replaced characters take the attributes of the first character replaced, or of
  // the character before for an insertion (none at the start of an empty text).
  void replaceCharactersInRange(Range range, const QString& string);
  void replaceCharactersInRange(Range range, const AttributedString& string);
  void deleteCharactersInRange(Range range) { replaceCharactersInRange(range, QString()); }
  void insertAttributedString(const AttributedString& string, size_t index);
  void appendAttributedString(const AttributedString& string);
  void setAttributedString(const AttributedString& string);
  void setAttributes(const Attributes& attributes, Range range);
  void addAttribute(const QString& name, const Value& value, Range range);
  void addAttributes(const Attributes& attributes, Range range);
  void removeAttribute(const QString& name, Range range);

  // Edits between begin and end are reported once, at the outermost end.
  virtual void beginEditing();
  virtual void endEditing();
  bool isEditing() const { return m_editingDepth > 0; }

  // Font substitution for characters the font lacks and one paragraph style per
  // paragraph (the first character's), over the paragraphs of `range`.
  virtual void fixAttributesInRange(Range range);

  Ref<Object> copy() const override;

  MutableAttributedString() = default;

 protected:
  // Called after each change (outside editing batches: at the outermost end) with the range of the edit in the new text and the change of length.
  virtual void edited(bool characters, Range newRange, int64_t changeInLength);

 private:
  void splitAt(size_t index);
  void mergeAround(size_t firstRun, size_t lastRun);
  void setRunAttributes(Range range, const std::function<Attributes(const Attributes&)>& change);

  int m_editingDepth = 0;
};

}  // namespace vg
