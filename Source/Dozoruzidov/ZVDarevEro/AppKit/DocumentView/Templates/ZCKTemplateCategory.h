// The template chooser's categories: a named list of templates, and the aggregate
// ("All Templates") whose entries are categories, each one subcategory.
#pragma once
#include <vector>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/ZCKTemplateInfo.h"

namespace vg {

// A plain category: one unnamed subcategory holding the whole list. The virtual methods are what
// the aggregate replaces, so callers should count and fetch through them instead of reading
// templates() directly.
class ZCKTemplateCategory : public Object {
  VG_OBJECT(ZCKTemplateCategory, Object)
 public:
  static Ref<ZCKTemplateCategory> categoryWithName(const QString& name, RasterImage* icon,
                                                                std::vector<Ref<Object>> templates);
  const QString& name() const { return m_name; }
  RasterImage* icon() const { return m_icon.get(); }
  // Gives the list itself, not a copy: a change made through it changes the category.
  std::vector<Ref<Object>>& templates() { return m_templates; }
  QString localizedName() const;

  virtual unsigned countOfSubcategories() const { return 1; }
  virtual QString nameForSubcategory(unsigned) const { return QString(); }
  virtual unsigned countOfTemplatesInSubcategory(unsigned) const { return unsigned(m_templates.size()); }
  virtual ZCKTemplateInfo* templateForSubcategory(unsigned subcategory, unsigned index) const;
  void removeTemplate(Object* info);

 protected:
  QString m_name;
  Ref<RasterImage> m_icon;
  // Held as plain objects because the entries are templates here but categories in the aggregate;
  // readers cast them and must expect null.
  std::vector<Ref<Object>> m_templates;
};

// Shares its categories by reference, so a template removed from one of them is gone from here
// too. removeTemplate, inherited, takes out a whole category when given one.
class ZCKMultipleTemplateCategory : public ZCKTemplateCategory {
  VG_OBJECT(ZCKMultipleTemplateCategory, ZCKTemplateCategory)
 public:
  static Ref<ZCKMultipleTemplateCategory> categoryWithName(const QString& name, RasterImage* icon,
                                                                        std::vector<Ref<Object>> categories);
  ZCKTemplateCategory* subcategory(unsigned index) const;
  unsigned countOfSubcategories() const override { return unsigned(m_templates.size()); }
  QString nameForSubcategory(unsigned subcategory) const override;
  unsigned countOfTemplatesInSubcategory(unsigned subcategory) const override;
  ZCKTemplateInfo* templateForSubcategory(unsigned subcategory, unsigned index) const override;
};

}  // namespace vg
