/*
 * Keeps a row of colour slots behind one mutex and moves it to and from archives. An empty slot is
 * a null marker in the vector, so positions survive gaps. Slot edits check the index under the
 * lock, announce the change, edit under the lock again and announce the end. Resizing, or setting
 * the size, name or uuid, sends no such notice. The size and the vector length are separate
 * values, which loading and copying bring back into line.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVColorPalette.h"

#include <QUuid>

#include "Dozoruzidov/ZVFoundation/ZVXMLUnarchiver.h"
#include "Platform/Foundation/Coder.h"

namespace vg {

VG_DEFINE_CLASS(ZVColorPalette)

namespace {

// Names the slots both in change notices and in the archive, so a new text here would stop stored
// colours from being found.
const QString ColorsKey = QStringLiteral("colors");
// Larger stored sizes are refused rather than allocated.
constexpr int64_t MaxSlots = 1 << 20;

QString newUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

Value slotValue(const Ref<Color>& color) { return color ? Value(color) : Value::null(); }

}  // namespace

ZVColorPalette::ZVColorPalette() = default;
ZVColorPalette::~ZVColorPalette() = default;

Ref<ZVColorPalette> ZVColorPalette::paletteWithContentsOfFile(const QString& path) {
  return ZVXMLUnarchiver::unarchiveObjectWithFileCustomNamespacePrefixUrlWarnings(path, QString(), QString(), nullptr)
      .asRef<ZVColorPalette>();
}

Ref<ZVColorPalette> ZVColorPalette::paletteWithSize(size_t count) {
  Ref<ZVColorPalette> palette = make<ZVColorPalette>();
  palette->m_uuid = newUuid();
  palette->m_size = count;
  palette->m_colors.assign(count, Value::null());
  return palette;
}

QString ZVColorPalette::uuid() const {
  std::lock_guard lock(m_mutex);
  return m_uuid;
}
void ZVColorPalette::setUuid(const QString& uuid) {
  std::lock_guard lock(m_mutex);
  m_uuid = uuid;
}
QString ZVColorPalette::name() const {
  std::lock_guard lock(m_mutex);
  return m_name;
}
void ZVColorPalette::setName(const QString& name) {
  std::lock_guard lock(m_mutex);
  m_name = name;
}
size_t ZVColorPalette::size() const {
  std::lock_guard lock(m_mutex);
  return m_size;
}
// Leaves the vector alone, so size and slot count can differ afterwards; index checks go by the
// vector, not by this number.
void ZVColorPalette::setSize(size_t size) {
  std::lock_guard lock(m_mutex);
  m_size = size;
}

void ZVColorPalette::resize(size_t count) {
  std::lock_guard lock(m_mutex);
  m_colors.resize(count, Value::null());
  m_size = count;
}

Ref<Color> ZVColorPalette::objectInColorsAtIndex(size_t index) const {
  std::lock_guard lock(m_mutex);
  return index < m_colors.size() ? m_colors[index].asRef<Color>() : nullptr;
}

// Later slots move up one and the last falls off: X inserted at 1 into A, B, C gives A, X, B.
void ZVColorPalette::insertObjectInColorsAtIndex(const Ref<Color>& color, size_t index) {
  {
    std::lock_guard lock(m_mutex);
    // The slot count stays: inserting where there is no slot changes nothing.
    if (index >= m_colors.size()) return;
  }
  // Sent with the mutex released: it is not recursive, so an observer reading the palette from its
  // callback would otherwise deadlock.
  willChangeAtIndexesForKey(ChangeKind::Insertion, {index}, ColorsKey);
  {
    std::lock_guard lock(m_mutex);
    m_colors.insert(m_colors.begin() + ptrdiff_t(index), slotValue(color));
    m_colors.pop_back();
  }
  didChangeAtIndexesForKey(ChangeKind::Insertion, {index}, ColorsKey);
}

void ZVColorPalette::removeObjectFromColorsAtIndex(size_t index) {
  {
    std::lock_guard lock(m_mutex);
    if (index >= m_colors.size()) return;
  }
  willChangeAtIndexesForKey(ChangeKind::Removal, {index}, ColorsKey);
  {
    std::lock_guard lock(m_mutex);
    // The count is kept: taking slot 0 from A, B, C leaves B, C and an empty slot.
    m_colors.erase(m_colors.begin() + ptrdiff_t(index));
    m_colors.push_back(Value::null());
  }
  didChangeAtIndexesForKey(ChangeKind::Removal, {index}, ColorsKey);
}

void ZVColorPalette::replaceObjectInColorsAtIndex(size_t index, const Ref<Color>& color) {
  {
    std::lock_guard lock(m_mutex);
    if (index >= m_colors.size()) return;
  }
  willChangeAtIndexesForKey(ChangeKind::Replacement, {index}, ColorsKey);
  {
    std::lock_guard lock(m_mutex);
    m_colors[index] = slotValue(color);
  }
  didChangeAtIndexesForKey(ChangeKind::Replacement, {index}, ColorsKey);
}

std::vector<Value> ZVColorPalette::colors() const {
  std::lock_guard lock(m_mutex);
  return m_colors;
}

void ZVColorPalette::encodeWithCoder(Coder& coder) const {
  std::lock_guard lock(m_mutex);
  coder.encodeIntegerForKey(int64_t(m_size), QStringLiteral("size"));
  coder.encodeObjectForKey(Value(makeArray(m_colors)), ColorsKey);
  coder.encodeObjectForKey(Value(m_name), QStringLiteral("name"));
  coder.encodeObjectForKey(Value(m_uuid), QStringLiteral("uuid"));
}

Ref<Object> ZVColorPalette::initWithCoder(Coder& coder) {
  std::lock_guard lock(m_mutex);
  bool hasSize = coder.containsValueForKey(QStringLiteral("size"));
  if (hasSize) {
    int64_t size = coder.decodeIntegerForKey(QStringLiteral("size"));
    // Checked before the resize below, which would allocate this many slots; 1048576 is the
    // largest size accepted.
    if (size < 0 || size > MaxSlots) return nullptr;
    m_size = size_t(size);
  }
  if (coder.containsValueForKey(ColorsKey)) {
    if (ArrayPtr colors = coder.decodeObjectForKey(ColorsKey).array()) {
      // An entry that is not a colour becomes an empty slot instead of being skipped, which keeps
      // later colours at their index.
      for (const Value& v : *colors) m_colors.push_back(v.as<Color>() ? v : Value::null());
    }
  }
  // The slots always match the size: the stored one, else the number of stored colours.
  if (!hasSize) m_size = m_colors.size();
  // With a stored size of 4 and two colours, two empty slots are added; with a size of 1, the
  // second colour is dropped.
  m_colors.resize(m_size, Value::null());
  if (coder.containsValueForKey(QStringLiteral("name"))) m_name = coder.decodeObjectForKey(QStringLiteral("name")).string();
  if (coder.containsValueForKey(QStringLiteral("uuid"))) m_uuid = coder.decodeObjectForKey(QStringLiteral("uuid")).string();
  return Ref<Object>(this);
}

Ref<Object> ZVColorPalette::copy() const {
  // size() takes the mutex itself, so it has to run before the lock below. The copy keeps the new
  // uuid that paletteWithSize gives it.
  Ref<ZVColorPalette> palette = paletteWithSize(size());
  std::lock_guard lock(m_mutex);
  palette->m_colors = m_colors;
  palette->m_colors.resize(palette->m_size, Value::null());
  palette->m_name = m_name;
  return palette;
}

}  // namespace vg
