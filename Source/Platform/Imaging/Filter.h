// Filters by name (the stand-in for the platform's filter class and its registry).
// A filter holds its inputs by key, describes them in an attribute table and answers
// its result as "outputImage". The registry maps a name to a constructor.
#pragma once
#include <QStringList>
#include <functional>
#include <map>

#include "Platform/Foundation/Value.h"
#include "Platform/Imaging/FilterImage.h"
#include "Platform/Imaging/FilterKeys.h"

namespace vg {

class Filter : public Object {
  VG_OBJECT(Filter, Object)

 public:
  using Constructor = std::function<Ref<Filter>(const QString& name)>;

  // Registers (or replaces) a name; the constructor answers a filter with its defaults set.
  static void registerFilterName(const QString& name, Constructor constructor, DictionaryPtr classAttributes);
  // A new filter of that name, defaults set; none for an unknown name.
  static Ref<Filter> filterWithName(const QString& name);
  static Ref<Filter> filterWithName(const QString& name, const Dictionary& inputs);
  static bool isRegistered(const QString& name);
  static QStringList filterNames();
  // The class attributes given at registration; none for an unknown name.
  static DictionaryPtr classAttributesForFilterName(const QString& name);
  // Tests: forget a registration.
  static void unregisterFilterName(const QString& name);

  Filter() = default;
  const QString& name() const { return m_name; }
  void setName(const QString& name) { m_name = name; }

  // Input name to attribute dictionary (kCIAttributeClass, kCIAttributeDefault, ...).
  virtual DictionaryPtr attributes() const { return m_attributes; }
  virtual QStringList inputKeys() const { return m_inputKeys; }
  virtual QStringList outputKeys() const { return {kCIOutputImageKey}; }
  void setAttributes(DictionaryPtr attributes) { m_attributes = std::move(attributes); }
  void setInputKeys(QStringList keys) { m_inputKeys = std::move(keys); }

  // The result; none when an input the filter needs is missing.
  virtual Ref<FilterImage> outputImage() { return nullptr; }
  // Every input key's kCIAttributeDefault, where there is one.
  virtual void setDefaults();

  Ref<FilterImage> inputImage() const;
  void setInputImage(const Ref<FilterImage>& image);

  // Inputs without a property of their own live in the parameter table; "outputImage"
  // answers outputImage(). Setting nil removes the entry.
  Value valueForKey(const QString& key) const override;
  Value valueForUndefinedKey(const QString& key) const override;
  void setValueForUndefinedKey(const Value& value, const QString& key) override;
  const std::map<QString, Value>& parameters() const { return m_parameters; }

  // Helpers for subclasses: an input read as a number, vector or image.
  double numberForKey(const QString& key, double fallback = 0.0) const;
  Ref<FilterImage> imageForKey(const QString& key) const;

 private:
  QString m_name;
  DictionaryPtr m_attributes;
  QStringList m_inputKeys;
  std::map<QString, Value> m_parameters;
};

}  // namespace vg
