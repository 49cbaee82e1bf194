/*
 * Touches the class object of each listed type in one pass, after installing the graphics kit's
 * archiving support. The pass runs inside the initialiser of a function-local static, so the first
 * call does the work and later calls find it finished. A class left off this list can be found by
 * name only if something else in the process has already used it.
 */
#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Tail.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/GroupElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/LetteringArtGuide.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageFile.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Stamp.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHelper.h"
#include "Dozoruzidov/ZVDarevEro/Model/Pages/ArtGuide.h"
#include "Dozoruzidov/ZVDarevEro/Model/Pages/ArtPage.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"
#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"
#include "Dozoruzidov/ZVDarevEro/Model/Script/Script.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/CaptionThread.h"
#include "Dozoruzidov/ZVGraphKit/Processors/ZVImageCorrectionProcessor.h"
#include "Dozoruzidov/ZVGraphics2DKit/Archiving/ZVXMLGraphicsKitAdditions.h"

namespace vg {

void registerModelClasses() {
  // The language runs this initialiser once even when several threads arrive together; the others
  // wait until it ends. Nothing called in it may call registerModelClasses() again, because
  // re-entering a static's initialiser is undefined behaviour.
  static const bool done = [] {
    ZVInstallGraphicsKitArchiving();
    UndoableObject::staticClass();
    ComicBase::staticClass();
    StyleDef::staticClass();
    Stylesheet::staticClass();
    Element::staticClass();
    Contour::staticClass();
    Assembly::staticClass();
    Page::staticClass();
    GroupElement::staticClass();
    Panel::staticClass();
    ArtPanel::staticClass();
    Shape::staticClass();
    TextElement::staticClass();
    Caption::staticClass();
    CaptionThread::staticClass();
    Lettering::staticClass();
    // This comes ahead of its base ArtGuide further down, so the list is not ordered base first.
    LetteringArtGuide::staticClass();
    Path::staticClass();
    MutablePath::staticClass();
    PathNode::staticClass();
    MutablePathNode::staticClass();
    ZVImageCorrectionProcessor::staticClass();
    Comic::staticClass();
    ProxyComic::staticClass();
    ViewSettings::staticClass();
    PageFormat::staticClass();
    ImageFile::staticClass();
    ImageHandle::staticClass();
    ImageManager::staticClass();
    Balloon::staticClass();
    Bubble::staticClass();
    Tail::staticClass();
    ArtGuide::staticClass();
    ArtPage::staticClass();
    Image::staticClass();
    Stamp::staticClass();
    ImageHelper::staticClass();
    // ArtPage archives its guides in one array that can mix kinds, so each kind needs its own
    // entry beside the base.
    GridArtGuide::staticClass();
    RadialArtGuide::staticClass();
    PerspectiveArtGuide::staticClass();
    BalloonMetaDataTag::staticClass();
    ScriptElementTypeMetaData::staticClass();
    ScriptBalloonTypeMetaData::staticClass();
    ScriptMetaData::staticClass();
    Script::staticClass();
    // The value carries no result; it only gives the static something to be initialised with.
    return true;
  }();
  (void)done;
}

}  // namespace vg
