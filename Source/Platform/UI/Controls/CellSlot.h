// Where a control keeps its cell: made on first use, and each cell put in told which
// control it now belongs to (and the one it replaces that it belongs to none).
#pragma once
#include "Platform/Foundation/Runtime.h"

namespace vg {

template <class Cell, class Owner>
class CellSlot {
 public:
  template <class Make>
  Cell* get(const Owner* owner, Make make) const {
    if (!m_cell) put(make().get(), const_cast<Owner*>(owner));
    return m_cell.get();
  }
  void put(Cell* cell, Owner* owner) const {
    if (m_cell) m_cell->setControlView(nullptr);
    m_cell = Ref<Cell>(cell);
    if (m_cell) m_cell->setControlView(owner);
  }

 private:
  mutable Ref<Cell> m_cell;
};

}  // namespace vg
