// A controller of an ordered collection: the content is a mutable array, the arranged
// objects are the content filtered by a predicate and sorted by sort descriptors, and
// the selection is a set of indexes into the arranged objects.
#pragma once
#include "Dozoruzidov/ZVFoundation/Controllers/ZVControllerArray.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVObjectController.h"
#include "Platform/Foundation/Collections/SortDescriptor.h"

namespace vg {

class ZVArrayController : public ZVObjectController {
  VG_OBJECT(ZVArrayController, ZVObjectController)
 public:
  ZVArrayController();
  static Ref<ZVArrayController> createWithContent(const Value& content);
  void initWithContent(const Value& content) override;
  Ref<Object> initWithCoder(Coder& coder) override;

  // Content and arrangement. Any content becomes a mutable array: a single object is
  // wrapped, an array copied, nil empty.
  void setContent(const Value& content) override;
  ArrayPtr contentArray() const { return content().array(); }
  ValueArray arrangeObjects(const ValueArray& objects) const;
  virtual void rearrangeObjects();
  ZVControllerArray& arrangedObjects() const { return *m_arrangedObjects; }
  const SortDescriptors& sortDescriptors() const { return m_sortDescriptors; }
  void setSortDescriptors(const SortDescriptors& descriptors);
  const Ref<Predicate>& filterPredicate() const { return m_filterPredicate; }
  void setFilterPredicate(const Ref<Predicate>& predicate);
  void prepareContent() override;
  void awakeFromNib() override;
  QString description() const override;

  bool avoidsEmptySelection() const { return m_avoidsEmptySelection; }
  void setAvoidsEmptySelection(bool on) { m_avoidsEmptySelection = on; }
  bool clearsFilterPredicateOnInsertion() const { return m_clearsFilterPredicateOnInsertion; }
  void setClearsFilterPredicateOnInsertion(bool on) { m_clearsFilterPredicateOnInsertion = on; }
  bool preservesSelection() const { return m_preservesSelection; }
  void setPreservesSelection(bool on) { m_preservesSelection = on; }
  bool selectsInsertedObjects() const { return m_selectsInsertedObjects; }
  void setSelectsInsertedObjects(bool on) { m_selectsInsertedObjects = on; }
  bool alwaysUsesMultipleValuesMarker() const override { return m_alwaysUsesMultipleValuesMarker; }
  void setAlwaysUsesMultipleValuesMarker(bool on) { m_alwaysUsesMultipleValuesMarker = on; }
  bool automaticallyPreparesContent() const override { return m_automaticallyPreparesContent; }
  void setAutomaticallyPreparesContent(bool on) override { m_automaticallyPreparesContent = on; }
  bool automaticallyRearrangesObjects() const { return m_automaticallyRearrangesObjects; }
  void setAutomaticallyRearrangesObjects(bool on) { m_automaticallyRearrangesObjects = on; }

  // Selection. Every change answers whether it changed anything.
  const std::optional<IndexSet>& selectionIndexes() const { return m_selectionIndexes; }
  size_t selectionIndex() const;
  bool setSelectionIndex(size_t index) { return setSelectionIndexes(IndexSet{index}); }
  bool setSelectionIndexes(const IndexSet& indexes);
  bool addSelectionIndexes(const IndexSet& indexes);
  bool removeSelectionIndexes(const IndexSet& indexes);
  ValueArray selectedObjects() const override;
  bool setSelectedObjects(const ValueArray& objects) { return setSelectionIndexes(indexesOfArrangedObjects(objects)); }
  bool addSelectedObjects(const ValueArray& objects) { return addSelectionIndexes(indexesOfArrangedObjects(objects)); }
  bool removeSelectedObjects(const ValueArray& objects) {
    return removeSelectionIndexes(indexesOfArrangedObjects(objects));
  }
  void selectNext();
  bool canSelectNext() const;
  void selectPrevious();
  bool canSelectPrevious() const;
  // Whether one or more objects are selected, all of exactly the same class.
  bool homogeneousSelection() const;

  // Editing the collection.
  bool canInsert() const { return isEditable(); }
  void insert();
  void add() { if (canAdd()) insert(); }
  void addObject(const Value& object) { insertObjectAtArrangedObjectIndex(object, m_arrangedObjects->count()); }
  void addObjects(const ValueArray& objects) { for (const Value& o : objects) addObject(o); }
  void insertObjectAtArrangedObjectIndex(const Value& object, size_t index);
  void insertObjectsAtArrangedObjectIndexes(const ValueArray& objects, const IndexSet& indexes);
  void remove();
  void removeObject(const Value& object);
  void removeObjects(const ValueArray& objects);
  void removeObjectAtArrangedObjectIndex(size_t index);
  void removeObjectsAtArrangedObjectIndexes(const IndexSet& indexes);

  static void describe(ClassBuilder<ZVArrayController>& b);

 protected:
  // Every index whose arranged object equals one of the objects.
  IndexSet indexesOfArrangedObjects(const ValueArray& objects) const;

 private:
  void setContentArray(const ArrayPtr& array);
  Value arrangedObjectsValue() const { return Value(m_arrangedObjects); }
  Value selectionIndexesValue() const;
  void setSelectionIndexesValue(const Value& value);
  Value selectedObjectsValue() const { return Value(makeArray(selectedObjects())); }
  void setSelectedObjectsValue(const Value& value);
  void setSelectionIndexValue(size_t index) { setSelectionIndex(index); }
  Value contentValue() const { return content(); }
  // The content as a set (distinct objects, in content order), and set from one.
  Value contentSetValue() const;
  void setContentSetValue(const Value& set) { setContent(set); }
  // Bindings of a multiple selection's content are accepted and ignored.
  Value noValue() const { return {}; }
  void ignoreValue(const Value&) {}
  void setContentValue(const Value& value) { setContent(value); }

  bool m_avoidsEmptySelection = false;
  bool m_clearsFilterPredicateOnInsertion = false;
  bool m_filterRestrictsInsertion = false;
  bool m_preservesSelection = false;
  bool m_selectsInsertedObjects = false;
  bool m_alwaysUsesMultipleValuesMarker = false;
  bool m_automaticallyPreparesContent = false;
  bool m_automaticallyRearrangesObjects = false;
  std::optional<IndexSet> m_selectionIndexes;
  SortDescriptors m_sortDescriptors;
  Ref<Predicate> m_filterPredicate;
  Ref<ZVControllerArray> m_arrangedObjects;
};

}  // namespace vg
