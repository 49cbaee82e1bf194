#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BalloonPartSupport.h"

#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/ElementKeys.h"

namespace vg {

bool isKeyForwardedToBalloon(const QString& key) {
  return key == ElementKey::panel || key == ElementKey::page || key == ElementKey::pinned ||
         key == ElementKey::locked || key == ElementKey::shouldClip || key == ElementKey::styleDef;
}

bool isBubbleOwnStyleKey(const QString& key) {
  return key.startsWith(QLatin1String("font")) || key.startsWith(QLatin1String("text")) ||
         key.startsWith(QLatin1String("image"));
}

void changeInBalloon(Balloon* balloon, bool updateBalloon, const std::function<void()>& change) {
  Ref<Balloon> b(balloon);
  if (!updateBalloon || !b) {
    change();
    return;
  }
  b->beginTransaction(kZCKElementTransactionExtent);
  change();
  b->updateGeometryFromSubcomponents();
  b->endTransaction();
}

}  // namespace vg
