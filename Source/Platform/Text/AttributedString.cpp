/*
 * Stores text with attributes as one string and a sorted list of runs, each holding its start and
 * a shared, constant attribute set. A run ends where the next starts, the first starts at 0, and
 * an empty string has no runs. Lookups find a run by binary search. Attribute changes go through
 * setRunAttributes and text changes through replaceCharactersInRange; both split runs at the
 * edges, change what lies between, merge equal neighbours and then call edited(). Ranges are
 * clamped to the text rather than refused.
 */
#include "Platform/Text/AttributedString.h"

#include <algorithm>

#include "Platform/Foundation/StringFormat.h"
#include "Platform/Text/AttributeNames.h"

namespace vg {

VG_DEFINE_CLASS(AttributedString)
VG_DEFINE_CLASS(MutableAttributedString)

namespace {

const Attributes& emptyAttributes() {
  // Never deleted, so references handed out for positions past the end stay valid until the
  // process ends.
  static const Attributes* empty = new Attributes;
  return *empty;
}

// Whether two neighbouring runs may merge: equal values, except that dictionary
// values (such as token records) must be the very same dictionary, so that two
// separately inserted equal records stay two runs.
bool sameAttributes(const std::shared_ptr<const Attributes>& a, const std::shared_ptr<const Attributes>& b) {
  if (a == b) return true;
  // With equal counts, finding each name of one set in the other is enough: {A, B} against {A, C}
  // fails at B.
  if (a->count() != b->count()) return false;
  for (const auto& [name, value] : *a) {
    const Value* other = b->find(name);
    if (!other) return false;
    if (value.isDictionary() ? !value.isIdenticalTo(*other) : !value.isEqual(*other)) return false;
  }
  return true;
}

Range clampRange(Range range, size_t length) {
  uint64_t location = std::min<uint64_t>(range.location, length);
  // Compares with the room left instead of adding first, so a huge length cannot wrap: {5, max} in
  // 8 characters gives {5, 3}. A location past the end gives an empty range at the end.
  uint64_t end = range.length > length - location ? length : location + range.length;
  return {location, end - location};
}

}  // namespace

Ref<AttributedString> AttributedString::withString(const QString& string, const Attributes& attributes) {
  Ref<AttributedString> result = vg::make<AttributedString>();
  result->m_string = string;
  // An empty string gets no run, so the attributes given with it are dropped.
  if (!string.isEmpty()) result->m_runs.push_back({0, std::make_shared<const Attributes>(attributes)});
  return result;
}

size_t AttributedString::runIndexAtIndex(size_t index) const {
  // Finds the first run starting after the index and steps back one. With runs at 0, 4 and 9,
  // index 4 gives run 1. Without runs the answer is still 0, so callers must know the text is not
  // empty before using it.
  auto it = std::upper_bound(m_runs.begin(), m_runs.end(), index,
                             [](size_t i, const Run& run) { return i < run.start; });
  return it == m_runs.begin() ? 0 : size_t(it - m_runs.begin()) - 1;
}

Range AttributedString::rangeOfRun(size_t runIndex) const {
  size_t start = m_runs[runIndex].start;
  size_t end = runIndex + 1 < m_runs.size() ? m_runs[runIndex + 1].start : length();
  return {start, end - start};
}

// The effective range is that of the single run, with no widening. The reference points into the
// run's shared set, so don't keep it across an edit, which may release that set.
const Attributes& AttributedString::attributesAtIndex(size_t index, Range* effectiveRange) const {
  if (index >= length()) {
    if (effectiveRange) *effectiveRange = {length(), 0};
    return emptyAttributes();
  }
  size_t run = runIndexAtIndex(index);
  if (effectiveRange) *effectiveRange = rangeOfRun(run);
  return *m_runs[run].attributes;
}

Value AttributedString::attributeAtIndex(const QString& name, size_t index, Range* effectiveRange) const {
  if (index >= length()) {
    if (effectiveRange) *effectiveRange = {length(), 0};
    return {};
  }
  size_t run = runIndexAtIndex(index);
  Value value = m_runs[run].attributes->get(name);
  // Runs split by some other attribute still count as one here. With runs at 0, 4 and 9, where the
  // first two share a font but differ in colour, asking for the font at 5 gives {0, 9}.
  if (effectiveRange) {
    // Widen across neighbouring runs that hold the same value of this attribute.
    size_t first = run, last = run;
    while (first > 0 && m_runs[first - 1].attributes->get(name) == value) --first;
    while (last + 1 < m_runs.size() && m_runs[last + 1].attributes->get(name) == value) ++last;
    Range a = rangeOfRun(first), b = rangeOfRun(last);
    *effectiveRange = {a.location, b.end() - a.location};
  }
  return value;
}

Value AttributedString::attributeAtIndexLongestEffectiveRange(const QString& name, size_t index, Range* longest,
                                                              Range limit) const {
  Range effective;
  Value value = attributeAtIndex(name, index, &effective);
  if (longest) {
    uint64_t start = std::max(effective.location, limit.location);
    // An effective range {0, 9} limited to {4, 3} gives {4, 3}. If the two don't meet, end falls
    // below start, and the length is set to 0 instead of wrapping round.
    uint64_t end = std::min(effective.end(), limit.end());
    *longest = {start, end > start ? end - start : 0};
  }
  return value;
}

const Attributes& AttributedString::attributesAtIndexLongestEffectiveRange(size_t index, Range* longest,
                                                                          Range limit) const {
  Range effective;
  const Attributes& attributes = attributesAtIndex(index, &effective);
  if (longest) {
    uint64_t start = std::max(effective.location, limit.location);
    uint64_t end = std::min(effective.end(), limit.end());
    *longest = {start, end > start ? end - start : 0};
  }
  return attributes;
}

Ref<AttributedString> AttributedString::attributedSubstringFromRange(Range range) const {
  range = clampRange(range, length());
  Ref<AttributedString> result = vg::make<AttributedString>();
  result->m_string = m_string.mid(qsizetype(range.location), qsizetype(range.length));
  if (range.length == 0) return result;
  // The first run may start before the range, so its start is raised to it. Taking {2, 5} from
  // runs at 0, 4 and 9 gives runs at 0 and 2. The attribute sets are shared, not copied.
  for (size_t run = runIndexAtIndex(range.location); run < m_runs.size() && m_runs[run].start < range.end(); ++run)
    result->m_runs.push_back({size_t(std::max<uint64_t>(m_runs[run].start, range.location) - range.location),
                              m_runs[run].attributes});
  return result;
}

void AttributedString::enumerateAttribute(const QString& name, Range range,
                                          const std::function<void(const Value&, Range, bool&)>& body) const {
  range = clampRange(range, length());
  size_t index = range.location;
  bool stop = false;
  // The clamped range keeps the index inside the text, so the effective range holds at least that
  // character and each turn moves on. Setting stop ends the walk after the current call.
  while (index < range.end() && !stop) {
    Range effective;
    Value value = attributeAtIndexLongestEffectiveRange(name, index, &effective, range);
    body(value, effective, stop);
    index = effective.end();
  }
}

void AttributedString::enumerateAttributes(Range range,
                                           const std::function<void(const Attributes&, Range, bool&)>& body) const {
  range = clampRange(range, length());
  size_t index = range.location;
  bool stop = false;
  while (index < range.end() && !stop) {
    Range effective;
    // Steps run by run, so a run is reported apart from its neighbour when any attribute differs,
    // unlike enumerateAttribute, which joins runs with the same value.
    const Attributes& attributes = attributesAtIndexLongestEffectiveRange(index, &effective, range);
    body(attributes, effective, stop);
    index = effective.end();
  }
}

bool isParagraphSeparator(QChar c) {
  // U+2029 is the paragraph separator and U+0085 the next-line control. The line separator U+2028
  // is not among them, so it does not end a paragraph.
  return c == u'\n' || c == u'\r' || c == QChar(0x2029) || c == QChar(0x0085);
}

Range AttributedString::paragraphRangeForRange(Range range) const {
  range = clampRange(range, length());
  size_t start = range.location;
  // The LF of a CR LF pair belongs to the paragraph the CR ends.
  if (start > 0 && start < length() && m_string[qsizetype(start - 1)] == u'\r' && m_string[qsizetype(start)] == u'\n')
    --start;
  while (start > 0 && !isParagraphSeparator(m_string[qsizetype(start - 1)])) --start;
  // Starts from the last character inside the range, so a range ending with a line break does not
  // take in the next paragraph: in "ab\ncd", {0, 3} stays {0, 3} while {0, 4} grows to {0, 5}. An
  // empty range looks from its own position.
  size_t end = range.length > 0 ? range.end() - 1 : range.location;
  while (end < length() && !isParagraphSeparator(m_string[qsizetype(end)])) ++end;
  if (end < length()) {
    // The terminator belongs to the paragraph it ends, and a CR LF pair is taken whole.
    if (m_string[qsizetype(end)] == u'\r' && end + 1 < length() && m_string[qsizetype(end + 1)] == u'\n') ++end;
    ++end;
  }
  return {start, std::max(end, start) - start};
}

bool AttributedString::isEqualToAttributedString(const AttributedString& other) const {
  if (m_string != other.m_string) return false;
  // Compare run by run over the union of both sets of boundaries.
  size_t index = 0;
  while (index < length()) {
    Range a, b;
    const Attributes& x = attributesAtIndex(index, &a);
    const Attributes& y = other.attributesAtIndex(index, &b);
    if (!x.isEqual(y)) return false;
    // Moves to the nearer of the two run ends, so different splits of the same attributes can
    // compare equal. Runs ending at 4 and 9 against 6 and 9 are compared at 0, 4 and 6.
    index = std::min(a.end(), b.end());
  }
  return true;
}

bool AttributedString::isEqual(const Object* other) const {
  auto* string = dynamic_cast<const AttributedString*>(other);
  return string && isEqualToAttributedString(*string);
}

// Covers the text alone. Equal strings have equal text and so equal hashes; strings differing only
// in attributes share one.
size_t AttributedString::hash() const { return qHash(m_string); }

QString AttributedString::description() const {
  QString text;
  for (size_t run = 0; run < m_runs.size(); ++run) {
    Range range = rangeOfRun(run);
    text += m_string.mid(qsizetype(range.location), qsizetype(range.length));
    text += stringWithFormat("{%d attributes}", int(m_runs[run].attributes->count()));
  }
  return text;
}

Ref<Object> AttributedString::copy() const {
  Ref<AttributedString> result = vg::make<AttributedString>();
  result->m_string = m_string;
  // Copies the run list but shares the attribute sets. That holds because edits put a new set in a
  // run and do not change the old one.
  result->m_runs = m_runs;
  return result;
}

Ref<MutableAttributedString> AttributedString::mutableAttributedStringCopy() const {
  Ref<MutableAttributedString> result = vg::make<MutableAttributedString>();
  // Goes through the ordinary edit path, so neighbouring runs that may merge are merged in the
  // copy.
  result->setAttributedString(*this);
  return result;
}

Ref<Object> AttributedString::mutableCopy() const { return mutableAttributedStringCopy(); }

// Mutable

Ref<MutableAttributedString> MutableAttributedString::withString(const QString& string, const Attributes& attributes) {
  Ref<MutableAttributedString> result = vg::make<MutableAttributedString>();
  result->m_string = string;
  if (!string.isEmpty()) result->m_runs.push_back({0, std::make_shared<const Attributes>(attributes)});
  return result;
}

// The base version makes a plain AttributedString, so the copy of a mutable string is immutable.
Ref<Object> MutableAttributedString::copy() const { return AttributedString::copy(); }

// Makes a run start exactly at the index without changing any attribute; both halves share one
// set. Nothing happens at 0, at or past the end, or where a run already starts. The extra boundary
// lasts until mergeAround removes it.
void MutableAttributedString::splitAt(size_t index) {
  if (index == 0 || index >= length()) return;
  size_t run = runIndexAtIndex(index);
  if (m_runs[run].start == index) return;
  m_runs.insert(m_runs.begin() + qsizetype(run) + 1, Run{index, m_runs[run].attributes});
}

void MutableAttributedString::mergeAround(size_t firstRun, size_t lastRun) {
  if (m_runs.empty()) return;
  // Looks one run beyond each side, since a changed run may now equal its untouched neighbour.
  // After a deletion this also joins the two runs that meet at the gap.
  size_t from = firstRun > 0 ? firstRun - 1 : 0;
  size_t to = std::min(lastRun + 1, m_runs.size() - 1);
  // Goes from the back, so erasing a run does not shift the ones still to be compared.
  for (size_t run = to; run > from; --run)
    if (sameAttributes(m_runs[run].attributes, m_runs[run - 1].attributes))
      m_runs.erase(m_runs.begin() + qsizetype(run));
}

void MutableAttributedString::setRunAttributes(Range range, const std::function<Attributes(const Attributes&)>& change) {
  range = clampRange(range, length());
  if (range.length == 0) return;
  // After both splits the range covers whole runs, so the change cannot reach characters outside
  // it.
  splitAt(range.location);
  splitAt(range.end());
  size_t first = runIndexAtIndex(range.location), last = first;
  for (size_t run = first; run < m_runs.size() && m_runs[run].start < range.end(); ++run) {
    // Builds a new set for the run, leaving copies and substrings that share the old one as they
    // were.
    m_runs[run].attributes = std::make_shared<const Attributes>(change(*m_runs[run].attributes));
    last = run;
  }
  mergeAround(first, last);
  edited(false, range, 0);
}

void MutableAttributedString::setAttributes(const Attributes& attributes, Range range) {
  // Ignores the old set, so attributes not named in the new one are lost; addAttributes keeps
  // them.
  setRunAttributes(range, [&](const Attributes&) { return attributes; });
}

void MutableAttributedString::addAttribute(const QString& name, const Value& value, Range range) {
  setRunAttributes(range, [&](const Attributes& old) {
    Attributes changed = old;
    changed.set(name, value);
    return changed;
  });
}

void MutableAttributedString::addAttributes(const Attributes& attributes, Range range) {
  setRunAttributes(range, [&](const Attributes& old) {
    Attributes changed = old;
    for (const auto& [name, value] : attributes) changed.set(name, value);
    return changed;
  });
}

void MutableAttributedString::removeAttribute(const QString& name, Range range) {
  setRunAttributes(range, [&](const Attributes& old) {
    Attributes changed = old;
    changed.remove(name);
    return changed;
  });
}

void MutableAttributedString::replaceCharactersInRange(Range range, const QString& string) {
  range = clampRange(range, length());
  std::shared_ptr<const Attributes> attributes;
  // New text takes the attributes of the first character replaced. A plain insertion takes those
  // of the character before it, or of the first character when inserting at 0. Inserting at 2 in
  // bold "ab" followed by plain "cd" gives bold text; an empty string gives none.
  if (range.length > 0 || (range.location == 0 && length() > 0))
    attributes = m_runs[runIndexAtIndex(range.location)].attributes;
  else if (range.location > 0)
    attributes = m_runs[runIndexAtIndex(range.location - 1)].attributes;
  else
    attributes = std::make_shared<const Attributes>();
  Ref<AttributedString> piece = AttributedString::withString(string, *attributes);
  replaceCharactersInRange(range, *piece);
}

void MutableAttributedString::replaceCharactersInRange(Range range, const AttributedString& string) {
  range = clampRange(range, length());
  if (&string == this) {
    // The steps below change this string's runs before reading those of the argument, so inserting
    // a string into itself needs a copy taken first.
    Ref<Object> copied = string.AttributedString::copy();
    replaceCharactersInRange(range, static_cast<const AttributedString&>(*copied));
    return;
  }
  splitAt(range.location);
  splitAt(range.end());
  // After the splits, first and last bound the runs that start inside the range. With 11
  // characters and runs at 0 and 6, replacing {3, 4} by two characters splits to 0, 3, 6 and 7;
  // runs 1 and 2 go, delta is -2, the run at 7 moves to 5 and the new ones go in from 3.
  size_t first = std::lower_bound(m_runs.begin(), m_runs.end(), range.location,
                                  [](const Run& run, size_t i) { return run.start < i; }) -
                 m_runs.begin();
  size_t last = std::lower_bound(m_runs.begin(), m_runs.end(), range.end(),
                                 [](const Run& run, size_t i) { return run.start < i; }) -
                m_runs.begin();
  if (range.length == 0) last = first;
  int64_t delta = int64_t(string.length()) - int64_t(range.length);
  m_runs.erase(m_runs.begin() + qsizetype(first), m_runs.begin() + qsizetype(last));
  for (size_t run = first; run < m_runs.size(); ++run) m_runs[run].start = size_t(int64_t(m_runs[run].start) + delta);
  // A copy, because the starts are shifted to their new place and the source must keep its own.
  std::vector<Run> inserted = string.runs();
  for (Run& run : inserted) run.start += range.location;
  m_runs.insert(m_runs.begin() + qsizetype(first), inserted.begin(), inserted.end());
  m_string.replace(qsizetype(range.location), qsizetype(range.length), string.string());
  if (m_string.isEmpty()) m_runs.clear();
  if (!m_runs.empty()) mergeAround(first, std::min(first + inserted.size(), m_runs.size() - 1));
  // Called once text and runs agree again. The range is in the new text: four characters replaced
  // by two at 3 report {3, 2} with a delta of -2.
  edited(true, {range.location, string.length()}, delta);
}

void MutableAttributedString::insertAttributedString(const AttributedString& string, size_t index) {
  // An index past the end appends.
  replaceCharactersInRange({std::min(index, length()), 0}, string);
}

void MutableAttributedString::appendAttributedString(const AttributedString& string) {
  replaceCharactersInRange({length(), 0}, string);
}

void MutableAttributedString::setAttributedString(const AttributedString& string) {
  replaceCharactersInRange({0, length()}, string);
}

void MutableAttributedString::beginEditing() { ++m_editingDepth; }

void MutableAttributedString::endEditing() {
  // Calls nest by count; an endEditing without a matching beginEditing leaves the depth at 0.
  if (m_editingDepth > 0) --m_editingDepth;
}

// Does nothing here. Its arguments are whether characters changed, the range after the edit and
// the change in length.
void MutableAttributedString::edited(bool, Range, int64_t) {}

}  // namespace vg
