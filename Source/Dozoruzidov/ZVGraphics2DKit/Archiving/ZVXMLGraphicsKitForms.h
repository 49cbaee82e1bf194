// Installers of the single forms of the XML graphics vocabulary, one file each.
#pragma once

namespace vg::zvgraphicsxml {

void installGeometryForms();
void installColorForms();
void installPathForm();
void installShadowForm();
void installColorProfileHooks();
void installTextForms();
void installAttributedTextForm();

}  // namespace vg::zvgraphicsxml
