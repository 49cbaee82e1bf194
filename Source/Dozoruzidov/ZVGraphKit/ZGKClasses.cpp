/*
 * Lists the classes of the node graph that archives may hold: ports, their proxies, the graph
 * itself and its nodes. ZGKRegisterClasses builds the same list just to run every staticClass() in
 * it, so a new node class has to be added in this one place to be covered by both.
 */
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKArithmeticNodes.h"
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKCIFilterNode.h"
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKConstantGeneratorNode.h"
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKImageGeneratorNodes.h"
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKImageNodes.h"
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKMapNode.h"
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKMuxNode.h"
#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphIONode.h"
#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphNode.h"
#include "Dozoruzidov/ZVGraphKit/Script/ZGKJSNode.h"

namespace vg {

std::vector<const Class*> ZGKArchivableClasses() {
  return {
      &ZGKInput::staticClass(),
      &ZGKOutput::staticClass(),
      &ZGKInputProxy::staticClass(),
      &ZGKOutputProxy::staticClass(),
      &ZGKNode::staticClass(),
      &ZGKGraphNode::staticClass(),
      &ZGKGraphIONode::staticClass(),
      &ZGKConstantGeneratorNode::staticClass(),
      &ZGKMapNode::staticClass(),
      &ZGKMuxNode::staticClass(),
      &ZGKJSNode::staticClass(),
      &ZGKABPlusCDNode::staticClass(),
      &ZGKVectorAdaptorNode::staticClass(),
      &ZGKCIFilterNode::staticClass(),
      &ZGKCIImageGeneratorNode::staticClass(),
      &ZGKImageFolderGeneratorNode::staticClass(),
      &ZGKCIImageInfoNode::staticClass(),
      &ZGKCropToOtherImageNode::staticClass(),
      &ZGKResizeToOtherImage::staticClass(),
      &ZGKResizeImageNode::staticClass(),
  };
}

// The local static makes the list once, at the first call, even when several threads arrive
// together; later calls do nothing.
void ZGKRegisterClasses() { static const auto classes = ZGKArchivableClasses(); }

}  // namespace vg
