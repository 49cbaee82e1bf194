// A fixed number of colour slots, some possibly empty, with a name and an identity;
// read from palette files (XML object archives without a custom prefix).
#pragma once
#include <QString>
#include <mutex>
#include <vector>

#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/Color.h"

namespace vg {

class ZVColorPalette : public Object {
  VG_OBJECT(ZVColorPalette, Object)

 public:
  ZVColorPalette();
  ~ZVColorPalette() override;
  // The palette in the file, or none when the file cannot be read or holds no palette.
  static Ref<ZVColorPalette> paletteWithContentsOfFile(const QString& path);
  // `count` empty slots, a new uuid, no name.
  static Ref<ZVColorPalette> paletteWithSize(size_t count);

  QString uuid() const;
  void setUuid(const QString& uuid);
  QString name() const;
  void setName(const QString& name);
  size_t size() const;
  // Sets the number alone; `resize` changes the slots.
  void setSize(size_t size);
  // Drops slots from the end or appends empty ones until there are `count`, then sets the size.
  void resize(size_t count);

  // Slot access; out-of-range indexes read as empty and change nothing.
  size_t countOfColors() const { return size(); }
  Ref<Color> objectInColorsAtIndex(size_t index) const;
  // Inserts (an empty slot for none) and drops the last slot.
  void insertObjectInColorsAtIndex(const Ref<Color>& color, size_t index);
  // Removes the slot and appends an empty one.
  void removeObjectFromColorsAtIndex(size_t index);
  void replaceObjectInColorsAtIndex(size_t index, const Ref<Color>& color);
  // The slots as stored: colours and null markers.
  std::vector<Value> colors() const;

  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;
  Ref<Object> copy() const override;

 private:
  mutable std::mutex m_mutex;
  QString m_uuid;
  QString m_name;
  size_t m_size = 0;
  std::vector<Value> m_colors;
};

}  // namespace vg
