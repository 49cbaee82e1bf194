/*
 * Puts the AppKit handle classes for tails, bubble varieties, caption threads and image parameters
 * into the static slots that editors read when they build handles. It must run before those
 * editors build their sets, since handles are not added afterwards just because a slot was filled.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKCaptionEditorAppKitThreadAffordance.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorAppKitBalloonTailAffordance.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorAppKitBubbleVarietyAffordance.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorAppKitConnectingTailAffordance.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorAppKitImageParameterAffordance.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditorAppKitInterface.h"

namespace vg {

// Balloon and connecting tails, bubble varieties, caption threads and image parameters.
// The instant-alpha slot stays empty: the canvas's instant-alpha tool does that work.
void registerTailAndParameterAffordanceClasses() {
  // The two tail slots also serve to recognise handles: ZCKBubbleEditor compares a handle's class
  // with them to decide whether it is reshaping and which extents need turning.
  ZCKElementEditorInterface::setBalloonTailAffordanceClass(&ZCKEditorAppKitBalloonTailAffordance::staticClass());
  ZCKElementEditorInterface::setConnectingTailAffordanceClass(&ZCKEditorAppKitConnectingTailAffordance::staticClass());
  ZCKElementEditorInterface::setBubbleVarietyAffordanceClass(&ZCKEditorAppKitBubbleVarietyAffordance::staticClass());
  ZCKElementEditorInterface::setCaptionThreadAffordanceClass(&ZCKCaptionEditorAppKitThreadAffordance::staticClass());
  ZCKElementEditorInterface::setImageParameterAffordanceClass(&ZCKEditorAppKitImageParameterAffordance::staticClass());
}

}  // namespace vg
