// Balloons built piece by piece for the model tests.
#pragma once
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Tail.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDefaults.h"

namespace vg::test {

inline Ref<StyleDef> balloonStyle() {
  static Ref<StyleDef> style = defaultStyleForType(QStringLiteral("Balloon"));
  return style;
}

inline Bubble* addBubble(Balloon* balloon, Point centre, Size size, int type = -1) {
  auto bubble = Bubble::create(size, type < 0 ? balloon->type() : type, balloon);
  bubble->setCenter(centre);
  balloon->addElement(bubble.get());
  if (!bubble->isPrimary()) bubble->resetControlPoints();
  return bubble.get();
}

inline Tail* addTail(Balloon* balloon, Point end) {
  auto tail = make<Tail>();
  tail->initWithEndPointBalloon(end, balloon);
  balloon->addElement(tail.get());
  if (Bubble* primary = balloon->primaryBubble()) tail->setStartPoint(primary->center());
  tail->resetControlPoints();
  return tail.get();
}

// A balloon of the type with one bubble of the size at the centre and one tail to the end.
inline Ref<Balloon> simpleBalloon(int type, Point centre, Size size, Point tailEnd) {
  registerModelClasses();
  auto balloon = Balloon::create(type, balloonStyle().get());
  addBubble(balloon.get(), centre, size);
  addTail(balloon.get(), tailEnd);
  balloon->updateGeometryFromSubcomponents();
  return balloon;
}

}  // namespace vg::test
