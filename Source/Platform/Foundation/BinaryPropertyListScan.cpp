#include "Platform/Foundation/BinaryPropertyListScan.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace vg {

namespace {

uint64_t readBigEndian(const uint8_t* p, unsigned size) {
  uint64_t v = 0;
  for (unsigned i = 0; i < size; ++i) v = (v << 8) | p[i];
  return v;
}

uint64_t addSaturating(uint64_t a, uint64_t b) {
  return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

// The object table of a binary property list, read from its trailer; valid() is false
// when the trailer does not describe a table inside the data.
struct BinaryTable {
  const uint8_t* p = nullptr;
  size_t objectsEnd = 0;
  unsigned offsetSize = 0, refSize = 0;
  uint64_t count = 0, top = 0, table = 0;

  explicit BinaryTable(const QByteArray& data) {
    const size_t n = size_t(data.size());
    if (n < 8 + 32) return;
    p = reinterpret_cast<const uint8_t*>(data.constData());
    const uint8_t* trailer = p + n - 32;
    offsetSize = trailer[6];
    refSize = trailer[7];
    count = readBigEndian(trailer + 8, 8);
    top = readBigEndian(trailer + 16, 8);
    table = readBigEndian(trailer + 24, 8);
    objectsEnd = n - 32;
  }
  bool valid() const {
    return p && offsetSize >= 1 && offsetSize <= 8 && refSize >= 1 && refSize <= 8 && count != 0 && top < count &&
           table <= objectsEnd && count <= (objectsEnd - table) / offsetSize;
  }
  uint64_t offsetOf(uint64_t object) const { return readBigEndian(p + table + object * offsetSize, offsetSize); }
  uint64_t reference(size_t at) const { return readBigEndian(p + at, refSize); }

  // The marker's type nibble and item count of the object at offset, and where its items
  // start; false when the header runs past the objects.
  bool header(uint64_t offset, unsigned* type, uint64_t* items, size_t* start) const {
    if (offset >= objectsEnd) return false;
    *type = p[offset] >> 4;
    *items = p[offset] & 0x0F;
    size_t pos = size_t(offset) + 1;
    if (*items == 0x0F && *type != 0x0 && *type != 0x1 && *type != 0x2 && *type != 0x3) {
      if (pos >= objectsEnd || (p[pos] >> 4) != 0x1) return false;
      unsigned size = 1u << (p[pos] & 0x0F);
      if (size > 8 || objectsEnd - pos - 1 < size) return false;
      *items = readBigEndian(p + pos + 1, size);
      pos += 1 + size;
    }
    *start = pos;
    return true;
  }

  // The references a container holds: [first, first + refs * refSize), keys first for a
  // dictionary; false for anything else.
  bool children(uint64_t object, size_t* first, uint64_t* refs, bool* dictionary) const {
    unsigned type = 0;
    uint64_t items = 0;
    if (!header(offsetOf(object), &type, &items, first)) return false;
    if (type != 0xA && type != 0xB && type != 0xC && type != 0xD) return false;
    if (type == 0xD) {
      if (items > std::numeric_limits<uint64_t>::max() / 2) return false;
      items *= 2;
    }
    if (items > (objectsEnd - *first) / refSize) return false;
    *refs = items;
    *dictionary = type == 0xD;
    return true;
  }

  // The bytes of a string's or data's contents inside the data (none for other kinds),
  // and whether it is a string holding U+0000.
  uint64_t contentBytes(uint64_t object, bool* holdsNul) const {
    unsigned type = 0;
    uint64_t length = 0;
    size_t start = 0;
    *holdsNul = false;
    if (!header(offsetOf(object), &type, &length, &start)) return 0;
    const unsigned unit = type == 0x4 || type == 0x5 ? 1 : type == 0x6 ? 2 : 0;
    if (unit == 0) return 0;
    length = std::min<uint64_t>(length, (objectsEnd - start) / unit);
    if (type != 0x4)
      for (uint64_t i = 0; i < length && !*holdsNul; ++i)
        *holdsNul = p[start + i * unit] == 0 && (unit == 1 || p[start + i * unit + 1] == 0);
    return length * unit;
  }
};

}  // namespace

PropertyListBudget propertyListBudgetForSize(uint64_t size) {
  // Values are kept in 32 bits while scanning.
  const uint64_t values = std::min<uint64_t>(addSaturating(uint64_t(1) << 18, size), std::numeric_limits<uint32_t>::max() - 1);
  return {values, addSaturating(uint64_t(16) << 20, 8 * std::min<uint64_t>(size, uint64_t(1) << 60))};
}

BinaryPropertyListShape scanBinaryPropertyList(const QByteArray& data, int depthLimit, const PropertyListBudget& budget) {
  using Shape = BinaryPropertyListShape;
  const BinaryTable t(data);
  if (!t.valid()) return Shape::Readable;

  // Each container is walked once, depth first; what it builds is kept and added again
  // for each further reference to it.
  constexpr uint16_t Unseen = 0, OnPath = 0xFFFF, CheckedKey = 1;
  std::vector<uint16_t> mark(t.count, Unseen);  // a finished container: 1 + its height
  std::vector<uint32_t> valuesOf(t.count, 0);   // saturated; the budget is checked on the full sums
  std::vector<uint64_t> bytesOf(t.count, 0);
  struct Frame {
    uint64_t object;
    size_t first;
    uint64_t refs, next = 0;
    uint64_t values = 1, bytes = 0;
    unsigned height = 1;
  };
  std::vector<Frame> path;

  auto overBudget = [&](uint64_t values, uint64_t bytes) {
    return values > budget.values ? Shape::TooManyValues : bytes > budget.bytes ? Shape::TooManyBytes : Shape::Readable;
  };
  // Starts the walk of a container (false for anything else); its dictionary keys are
  // looked at here, each key string once.
  auto enter = [&](uint64_t object, bool* entered) -> Shape {
    Frame f{object, 0, 0};
    bool dictionary = false;
    *entered = t.children(object, &f.first, &f.refs, &dictionary);
    if (!*entered) return Shape::Readable;
    if (path.size() >= size_t(depthLimit)) return Shape::TooDeep;
    if (dictionary && f.refs / 2 > MaximumPropertyListDictionaryKeys) return Shape::TooManyKeys;
    if (dictionary) {
      for (uint64_t k = 0; k < f.refs / 2; ++k) {
        const uint64_t key = t.reference(f.first + k * t.refSize);
        if (key >= t.count) return Shape::Malformed;
        size_t first = 0;
        uint64_t refs = 0;
        bool holdsNul = false, keyIsContainer = false;
        if (mark[key] != Unseen || t.children(key, &first, &refs, &keyIsContainer)) continue;
        t.contentBytes(key, &holdsNul);
        if (holdsNul) return Shape::Malformed;  // the library aborts on such keys; we write none
        mark[key] = CheckedKey;
      }
    }
    mark[object] = OnPath;
    path.push_back(f);
    return Shape::Readable;
  };

  uint64_t totalValues = 1, totalBytes = 0;
  bool entered = false;
  if (Shape s = enter(t.top, &entered); s != Shape::Readable) return s;
  if (!entered) {
    bool holdsNul = false;
    totalBytes = t.contentBytes(t.top, &holdsNul);
  }
  while (!path.empty()) {
    Frame& f = path.back();
    if (f.next == f.refs) {
      const Frame done = f;
      path.pop_back();
      mark[done.object] = uint16_t(1 + done.height);
      valuesOf[done.object] = uint32_t(std::min<uint64_t>(done.values, std::numeric_limits<uint32_t>::max()));
      bytesOf[done.object] = done.bytes;
      if (path.empty()) {
        totalValues = done.values;
        totalBytes = done.bytes;
        break;
      }
      Frame& parent = path.back();
      parent.values = addSaturating(parent.values, done.values);
      parent.bytes = addSaturating(parent.bytes, done.bytes);
      parent.height = std::max(parent.height, done.height + 1);
      if (Shape s = overBudget(parent.values, parent.bytes); s != Shape::Readable) return s;
      continue;
    }
    const uint64_t child = t.reference(f.first + (f.next++) * t.refSize);
    if (child >= t.count || mark[child] == OnPath) return Shape::Malformed;
    size_t first = 0;
    uint64_t refs = 0;
    bool dictionary = false;
    if (!t.children(child, &first, &refs, &dictionary)) {
      bool holdsNul = false;
      f.values = addSaturating(f.values, 1);
      f.bytes = addSaturating(f.bytes, t.contentBytes(child, &holdsNul));
    } else if (mark[child] != Unseen) {
      const unsigned height = mark[child] - 1u;
      if (height + path.size() > size_t(depthLimit)) return Shape::TooDeep;
      f.values = addSaturating(f.values, valuesOf[child]);
      f.bytes = addSaturating(f.bytes, bytesOf[child]);
      f.height = std::max(f.height, height + 1);
    } else {
      if (Shape s = enter(child, &entered); s != Shape::Readable) return s;
      continue;
    }
    if (Shape s = overBudget(f.values, f.bytes); s != Shape::Readable) return s;
  }
  return overBudget(totalValues, totalBytes);
}

}  // namespace vg
