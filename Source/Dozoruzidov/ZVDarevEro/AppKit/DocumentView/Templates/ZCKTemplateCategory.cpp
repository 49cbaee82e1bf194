/*
 * Holds the chooser's templates in two shapes behind one interface: a plain list, and an aggregate
 * whose entries are themselves plain lists. A caller walks either by subcategory and then by item,
 * without knowing which it has. The aggregate turns a subcategory number into the category it
 * holds and passes the question on to that category's subcategory 0. A position out of range, or
 * an entry of another type, gives null, an empty name or a count of 0.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/ZCKTemplateCategory.h"

#include <algorithm>

#include "Platform/Foundation/Bundle.h"

namespace vg {

VG_DEFINE_CLASS(ZCKTemplateCategory)
VG_DEFINE_CLASS(ZCKMultipleTemplateCategory)

Ref<ZCKTemplateCategory> ZCKTemplateCategory::categoryWithName(const QString& name, RasterImage* icon,
                                                                            std::vector<Ref<Object>> templates) {
  auto category = make<ZCKTemplateCategory>();
  category->m_name = name;
  category->m_icon = Ref<RasterImage>(icon);
  category->m_templates = std::move(templates);
  return category;
}

// Translated on each call; m_name keeps the text it was made with.
QString ZCKTemplateCategory::localizedName() const { return Bundle::localizedString(m_name); }

// The subcategory number is ignored, since a plain category is a single subcategory.
ZCKTemplateInfo* ZCKTemplateCategory::templateForSubcategory(unsigned, unsigned index) const {
  return index < m_templates.size() ? dynamic_cast<ZCKTemplateInfo*>(m_templates[index].get()) : nullptr;
}

// Matches by object identity, so two templates with the same name are told apart. An object that
// is not held changes nothing.
void ZCKTemplateCategory::removeTemplate(Object* info) {
  std::erase_if(m_templates, [info](const Ref<Object>& t) { return t.get() == info; });
}

Ref<ZCKMultipleTemplateCategory> ZCKMultipleTemplateCategory::categoryWithName(
    const QString& name, RasterImage* icon, std::vector<Ref<Object>> categories) {
  auto category = make<ZCKMultipleTemplateCategory>();
  category->m_name = name;
  category->m_icon = Ref<RasterImage>(icon);
  category->m_templates = std::move(categories);
  return category;
}

ZCKTemplateCategory* ZCKMultipleTemplateCategory::subcategory(unsigned index) const {
  return index < m_templates.size() ? dynamic_cast<ZCKTemplateCategory*>(m_templates[index].get()) : nullptr;
}

QString ZCKMultipleTemplateCategory::nameForSubcategory(unsigned index) const {
  ZCKTemplateCategory* held = subcategory(index);
  return held ? held->localizedName() : QString();
}

unsigned ZCKMultipleTemplateCategory::countOfTemplatesInSubcategory(unsigned index) const {
  ZCKTemplateCategory* held = subcategory(index);
  return held ? held->countOfTemplatesInSubcategory(0) : 0;
}

// Subcategory 2, item 5 becomes item 5 of the third held category; its own subcategory is 0.
ZCKTemplateInfo* ZCKMultipleTemplateCategory::templateForSubcategory(unsigned index, unsigned item) const {
  ZCKTemplateCategory* held = subcategory(index);
  return held ? held->templateForSubcategory(0, item) : nullptr;
}

}  // namespace vg
