// A place on a path for the edge-labelling boolean operation: a corner, the
// midpoint of a curve piece, or one side of an intersection of two paths. Vertices
// of one path form a ring through `prev` and `next`; the two vertices of one
// intersection point at each other through `connected`.
#pragma once
#include <cstdint>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Foundation/Object.h"

namespace vg {

class ZVBezierPathVertex : public Object {
  VG_OBJECT(ZVBezierPathVertex, Object)

 public:
  static Ref<ZVBezierPathVertex> vertex();

  // Copies the positions, intersection id, location, path and ring neighbours; not `connected`.
  Ref<Object> copy() const override;

  // Sets the position with the parameter brought into [0, 1): a negative one moves to
  // the previous segment, a parameter of exactly 1 to the start of the next.
  void updateSegmentParameter(int32_t segment, float parameter);
  void updateOtherSegmentOtherParameter(int32_t segment, float parameter);

  // The same object, its connected vertex, the same position on the same path, or a
  // location less than 1e-9 away.
  bool isEqual(const Object* other) const override;
  // isEqual for a vertex, without the class test.
  bool isSameVertex(const ZVBezierPathVertex* other) const;
  size_t hash() const override;
  // By segment, then parameter: -1, 0 or 1.
  int compare(const ZVBezierPathVertex* other) const;
  QString description() const override;

  bool isConnected() const { return m_intersectionID != -1; }

  int32_t segment() const { return m_segment; }
  void setSegment(int32_t segment) { m_segment = segment; }
  float parameter() const { return m_parameter; }
  void setParameter(float parameter) { m_parameter = parameter; }
  int32_t intersectionID() const { return m_intersectionID; }
  void setIntersectionID(int32_t identifier) { m_intersectionID = identifier; }
  int32_t otherSegment() const { return m_otherSegment; }
  void setOtherSegment(int32_t segment) { m_otherSegment = segment; }
  float otherParameter() const { return m_otherParameter; }
  void setOtherParameter(float parameter) { m_otherParameter = parameter; }
  Point location() const { return m_location; }
  void setLocation(Point location) { m_location = location; }
  const Ref<ZVBezierPath>& path() const { return m_path; }
  void setPath(const Ref<ZVBezierPath>& path) { m_path = path; }
  // Neighbours and the connected vertex are not owned: none once they have gone.
  Ref<ZVBezierPathVertex> prev() const { return m_prev.lock(); }
  void setPrev(ZVBezierPathVertex* vertex) { m_prev = WeakRef<ZVBezierPathVertex>(vertex); }
  Ref<ZVBezierPathVertex> next() const { return m_next.lock(); }
  void setNext(ZVBezierPathVertex* vertex) { m_next = WeakRef<ZVBezierPathVertex>(vertex); }
  Ref<ZVBezierPathVertex> connected() const { return m_connected.lock(); }
  void setConnected(ZVBezierPathVertex* vertex) { m_connected = WeakRef<ZVBezierPathVertex>(vertex); }

 private:
  int32_t m_segment = 0;
  float m_parameter = 0;
  int32_t m_intersectionID = -1;
  int32_t m_otherSegment = 0;
  float m_otherParameter = 0;
  Ref<ZVBezierPath> m_path;
  WeakRef<ZVBezierPathVertex> m_prev;
  WeakRef<ZVBezierPathVertex> m_next;
  WeakRef<ZVBezierPathVertex> m_connected;
  Point m_location;
};

}  // namespace vg
