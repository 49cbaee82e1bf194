/*
 * Keeps a content array, its filtered and sorted arrangement, and a selection of indexes in step,
 * and tells observers of changes by key. Setting the content or the filter leads to
 * rearrangeObjects, which builds a new arrangement and looks the selected objects up in it again;
 * the insert and remove methods edit both arrays in place. Selection changes end in
 * setSelectionIndexes, addSelectionIndexes or removeSelectionIndexes, which notify around the
 * write. An index has meaning only in the current arrangement, so selected objects must be read
 * before the arrangement is replaced.
 */
#include "Dozoruzidov/ZVFoundation/Controllers/ZVArrayController.h"

#include <unordered_set>

#include "Dozoruzidov/ZVFoundation/ZVArrayAdditions.h"
#include "Platform/Foundation/Coder.h"

namespace vg {

VG_DEFINE_CLASS(ZVArrayController)

namespace {
const QString ContentKey = QStringLiteral("content");
const QString ArrangedObjectsKey = QStringLiteral("arrangedObjects");
const QString SelectionIndexesKey = QStringLiteral("selectionIndexes");
const QString SelectedObjectsKey = QStringLiteral("selectedObjects");

// The copy matters because insertions and removals later edit the content array in place, which
// would otherwise change the caller's array.
ArrayPtr mutableArrayFrom(const Value& content) {
  if (auto a = content.array()) return std::make_shared<ValueArray>(*a);
  if (content.isNil()) return std::make_shared<ValueArray>();
  return makeArray({content});
}
}  // namespace

// Keys registered with a getter alone, such as arrangedObjects and canSelectNext, cannot be set by
// key. content and contentArray share their accessors, and the dependency between them makes a
// change of content count as a change of contentArray.
void ZVArrayController::describe(ClassBuilder<ZVArrayController>& b) {
  b.property("content", &ZVArrayController::contentValue, &ZVArrayController::setContentValue)
      .property("contentArray", &ZVArrayController::contentValue, &ZVArrayController::setContentValue)
      .property("contentSet", &ZVArrayController::contentSetValue, &ZVArrayController::setContentSetValue)
      .property("contentArrayForMultipleSelection", &ZVArrayController::noValue, &ZVArrayController::ignoreValue)
      .property("arrangedObjects", &ZVArrayController::arrangedObjectsValue)
      .property("selectionIndexes", &ZVArrayController::selectionIndexesValue,
                &ZVArrayController::setSelectionIndexesValue)
      .property("selectionIndex", &ZVArrayController::selectionIndex, &ZVArrayController::setSelectionIndexValue)
      .property("selectedObjects", &ZVArrayController::selectedObjectsValue,
                &ZVArrayController::setSelectedObjectsValue)
      .property("canSelectNext", &ZVArrayController::canSelectNext)
      .property("canSelectPrevious", &ZVArrayController::canSelectPrevious)
      .property("canInsert", &ZVArrayController::canInsert)
      .property("homogeneousSelection", &ZVArrayController::homogeneousSelection)
      .dependency("selection", {"content", "contentArray"})
      .dependency("selectionIndex", {"content", "contentArray", "selectionIndexes"})
      .dependency("selectedObjects", {"content", "contentArray"})
      .dependency("contentArray", {"content"})
      .dependency("canRemove", {"selection"})
      .dependency("canSelectNext", {"selection"})
      .dependency("canSelectPrevious", {"selection"});
}

// The arrangement exists from construction on, since the other methods dereference it without a
// null check.
ZVArrayController::ZVArrayController() : m_arrangedObjects(ZVControllerArray::create()) {}

Ref<ZVArrayController> ZVArrayController::createWithContent(const Value& content) {
  auto c = make<ZVArrayController>();
  c->initWithContent(content);
  return c;
}

// The flags are set before the content because setContent and the arrangement it starts read them.
// A controller that is only constructed has these four switched off.
void ZVArrayController::initWithContent(const Value& content) {
  m_avoidsEmptySelection = true;
  m_clearsFilterPredicateOnInsertion = true;
  m_preservesSelection = true;
  m_selectsInsertedObjects = true;
  setContent(content);
}

Ref<Object> ZVArrayController::initWithCoder(Coder& coder) {
  ZVObjectController::initWithCoder(coder);
  // The qualified call reads the base class's value; an unqualified one would reach the override
  // here and return this class's own field.
  m_automaticallyPreparesContent = ZVObjectController::automaticallyPreparesContent();
  m_avoidsEmptySelection = coder.decodeBoolForKey(QStringLiteral("NSAvoidsEmptySelection"));
  m_clearsFilterPredicateOnInsertion = coder.decodeBoolForKey(QStringLiteral("NSClearsFilterPredicateOnInsertion"));
  m_filterRestrictsInsertion = coder.decodeBoolForKey(QStringLiteral("NSFilterRestrictsInsertion"));
  m_preservesSelection = coder.decodeBoolForKey(QStringLiteral("NSPreservesSelection"));
  m_selectsInsertedObjects = coder.decodeBoolForKey(QStringLiteral("NSSelectsInsertedObjects"));
  m_alwaysUsesMultipleValuesMarker = coder.decodeBoolForKey(QStringLiteral("NSAlwaysUsesMultipleValuesMarker"));
  // Content comes last so that the decoded flags already govern its first arrangement and
  // selection.
  if (m_automaticallyPreparesContent) prepareContent();
  else setContent(Value(makeArray()));
  return Ref<Object>(this);
}

// Content and arrangement.

void ZVArrayController::setContentArray(const ArrayPtr& array) { setContent(Value(array)); }

void ZVArrayController::setContent(const Value& content) {
  // Holds a reference so that the controller outlives the call even if an observer lets go of it
  // during a notification.
  Ref<ZVArrayController> self(this);
  // Passing back the array that is already the content keeps it without a copy, so edits made to
  // it in place are picked up by the new arrangement.
  ArrayPtr array = content.array() && content.isIdenticalTo(this->content()) ? content.array() : mutableArrayFrom(content);
  ZVObjectController::setContent(Value(array));
  // Clearing the filter already rearranges once; the call below is still needed for the case
  // without a filter.
  if (m_clearsFilterPredicateOnInsertion && m_filterPredicate) setFilterPredicate(nullptr);
  rearrangeObjects();
}

Value ZVArrayController::contentSetValue() const {
  ArrayPtr array = contentArray();
  return Value(makeArray(array ? arrayContainingUniqueStrings(*array) : ValueArray{}));
}

// Filters before sorting, so that rejected objects are not sorted. The input is left untouched,
// and without a filter or descriptors the result is a plain copy in content order.
ValueArray ZVArrayController::arrangeObjects(const ValueArray& objects) const {
  ValueArray arranged;
  if (m_filterPredicate) {
    arranged.reserve(objects.size());
    for (const Value& o : objects)
      if (m_filterPredicate->evaluate(o)) arranged.push_back(o);
  } else {
    arranged = objects;
  }
  if (!m_sortDescriptors.empty()) sortValues(arranged, m_sortDescriptors);
  return arranged;
}

void ZVArrayController::rearrangeObjects() {
  Ref<ZVArrayController> self(this);
  selectionWillChange();
  // Objects are remembered, not indexes, because the same index may hold another object
  // afterwards. With [a, b, c] and index 0 selected, a reversing sort gives [c, b, a] and the
  // selection moves to index 2.
  ValueArray remembered = selectedObjects();
  ArrayPtr contentArray = this->contentArray();
  ValueArray arranged = arrangeObjects(contentArray ? *contentArray : ValueArray{});
  willChangeValueForKey(ArrangedObjectsKey);
  m_arrangedObjects = ZVControllerArray::create(std::move(arranged));
  didChangeValueForKey(ArrangedObjectsKey);
  // If none of the remembered objects is left, the request is empty, and setSelectionIndexes picks
  // index 0 when empty selections are avoided and something is arranged. Without preservation the
  // old indexes stay as they are.
  if (m_preservesSelection) setSelectedObjects(remembered);
  selectionDidChange();
}

void ZVArrayController::setSortDescriptors(const SortDescriptors& descriptors) {
  changeValueForKey(QStringLiteral("sortDescriptors"), [&] { m_sortDescriptors = descriptors; });
  // New descriptors wait for the next arrangement unless automatic rearranging is on; a new
  // filter, below, takes effect at once.
  if (m_automaticallyRearrangesObjects) rearrangeObjects();
}

void ZVArrayController::setFilterPredicate(const Ref<Predicate>& predicate) {
  changeValueForKey(QStringLiteral("filterPredicate"), [&] { m_filterPredicate = predicate; });
  rearrangeObjects();
}

void ZVArrayController::prepareContent() { setContent(Value(makeArray({newObject()}))); }

// Announces a selection change although nothing is altered in between, so that observers can read
// the selection once loading is done.
void ZVArrayController::awakeFromNib() {
  selectionWillChange();
  selectionDidChange();
}

QString ZVArrayController::description() const {
  return QStringLiteral("<%1 %2> content: %3 arrangedObjects: %4")
      .arg(objectClass().name())
      .arg(quintptr(this), 0, 16)
      .arg(content().description(), m_arrangedObjects->description());
}

// Selection.

size_t ZVArrayController::selectionIndex() const {
  return m_selectionIndexes ? m_selectionIndexes->first() : IndexSet::NotFound;
}

// An unset selection and an empty one both read as an empty array here.
Value ZVArrayController::selectionIndexesValue() const {
  auto out = std::make_shared<ValueArray>();
  if (m_selectionIndexes)
    for (size_t i : *m_selectionIndexes) out->push_back(Value(uint64_t(i)));
  return Value(out);
}

// A value that is not an array counts as an empty selection, which setSelectionIndexes may turn
// into index 0.
void ZVArrayController::setSelectionIndexesValue(const Value& value) {
  IndexSet indexes;
  if (auto a = value.array())
    for (const Value& v : *a) indexes.add(size_t(v.toUInt64()));
  setSelectionIndexes(indexes);
}

void ZVArrayController::setSelectedObjectsValue(const Value& value) {
  auto a = value.array();
  setSelectedObjects(a ? *a : ValueArray{});
}

// Replaces the selection and returns false when nothing changes. Indexes are not checked against
// the arranged count; selectedObjects skips those beyond it.
bool ZVArrayController::setSelectionIndexes(const IndexSet& indexes) {
  IndexSet chosen = indexes;
  // This substitution comes before the comparison, so an empty request while index 0 is already
  // selected sends no notifications.
  if (m_avoidsEmptySelection && chosen.isEmpty() && m_arrangedObjects->count() > 0) chosen = IndexSet{0};
  if (m_selectionIndexes && *m_selectionIndexes == chosen) return false;
  Ref<ZVArrayController> self(this);
  // The notifications nest: what is announced first is closed last, with the write in the middle.
  willChangeValueForKey(SelectionIndexesKey);
  willChangeValueForKey(SelectedObjectsKey);
  selectionWillChange();
  m_selectionIndexes = chosen;
  selectionDidChange();
  didChangeValueForKey(SelectedObjectsKey);
  didChangeValueForKey(SelectionIndexesKey);
  return true;
}

// Extends the selection, creating it if unset. Unlike setSelectionIndexes it does not replace an
// empty result by index 0.
bool ZVArrayController::addSelectionIndexes(const IndexSet& indexes) {
  if (m_selectionIndexes && m_selectionIndexes->containsAll(indexes)) return false;
  Ref<ZVArrayController> self(this);
  willChangeValueForKey(SelectionIndexesKey);
  willChangeValueForKey(SelectedObjectsKey);
  selectionWillChange();
  if (m_selectionIndexes) m_selectionIndexes->add(indexes);
  else m_selectionIndexes = indexes;
  selectionDidChange();
  didChangeValueForKey(SelectedObjectsKey);
  didChangeValueForKey(SelectionIndexesKey);
  return true;
}

// Works on the whole set or not at all: with {1, 3} selected, removing {1, 2} returns false and
// leaves both. The result may be empty even when empty selections are avoided, so a caller that
// cares must select again.
bool ZVArrayController::removeSelectionIndexes(const IndexSet& indexes) {
  if (!m_selectionIndexes || !m_selectionIndexes->containsAll(indexes)) return false;
  Ref<ZVArrayController> self(this);
  willChangeValueForKey(SelectionIndexesKey);
  willChangeValueForKey(SelectedObjectsKey);
  selectionWillChange();
  m_selectionIndexes->remove(indexes);
  selectionDidChange();
  didChangeValueForKey(SelectedObjectsKey);
  didChangeValueForKey(SelectionIndexesKey);
  return true;
}

ValueArray ZVArrayController::selectedObjects() const {
  ValueArray out;
  if (!m_selectionIndexes) return out;
  out.reserve(m_selectionIndexes->count());
  // Indexes left beyond the arranged objects by insertions and removals stand for nothing.
  for (size_t i : *m_selectionIndexes)
    if (i < m_arrangedObjects->count()) out.push_back(m_arrangedObjects->objectAtIndex(i));
  return out;
}

// One pass over the arrangement with a hash lookup per object, so equal objects at several
// positions are all found. The scan goes upward, which gives fromSorted the ascending order it
// relies on.
IndexSet ZVArrayController::indexesOfArrangedObjects(const ValueArray& objects) const {
  std::vector<size_t> found;
  if (objects.empty()) return {};
  std::unordered_set<Value> wanted(objects.begin(), objects.end());
  const ValueArray& arranged = m_arrangedObjects->array();
  for (size_t i = 0; i < arranged.size(); ++i)
    if (wanted.count(arranged[i])) found.push_back(i);
  return IndexSet::fromSorted(std::move(found));
}

// Moves the whole selection by one, or not at all if its last index would leave the arrangement.
// With five objects {1, 3} becomes {2, 4}, and a further call does nothing because 5 is out of
// range.
void ZVArrayController::selectNext() {
  if (!m_selectionIndexes) {
    setSelectionIndexes(IndexSet{0});
    return;
  }
  // An empty selection has nothing to move: it stays empty.
  IndexSet next = m_selectionIndexes->shifted(1);
  if (!next.isEmpty() && next.last() < m_arrangedObjects->count()) setSelectionIndexes(next);
}

bool ZVArrayController::canSelectNext() const {
  if (!m_selectionIndexes || m_selectionIndexes->isEmpty() || m_arrangedObjects->count() == 0) return false;
  return m_selectionIndexes->last() + 1 < m_arrangedObjects->count();
}

void ZVArrayController::selectPrevious() {
  if (!m_selectionIndexes) {
    setSelectionIndexes(IndexSet{0});
    return;
  }
  // A selection that touches index 0 stays put, since shifting it would push that index below
  // zero.
  if (m_selectionIndexes->first() != 0) setSelectionIndexes(m_selectionIndexes->shifted(-1));
}

bool ZVArrayController::canSelectPrevious() const {
  return m_selectionIndexes && m_selectionIndexes->first() != 0;
}

bool ZVArrayController::homogeneousSelection() const { return homogeneousContent(selectedObjects()); }

// Editing the collection.

void ZVArrayController::insert() {
  if (!canInsert()) return;
  Value object = m_automaticallyPreparesContent ? newObject() : defaultNewObject();
  addObject(object);
}

void ZVArrayController::insertObjectAtArrangedObjectIndex(const Value& object, size_t index) {
  insertObjectsAtArrangedObjectIndexes({object}, IndexSet{index});
}

// Pairs the nth object with the nth lowest index. The content gets the objects at its end,
// whatever their arranged positions: putting x and y at {0, 2} into [a, b] arranges [x, a, y, b]
// but makes the content [a, b, x, y]. Mismatched counts do nothing.
void ZVArrayController::insertObjectsAtArrangedObjectIndexes(const ValueArray& objects, const IndexSet& indexes) {
  if (objects.empty() || objects.size() != indexes.count()) return;
  Ref<ZVArrayController> self(this);
  if (m_clearsFilterPredicateOnInsertion && m_filterPredicate) setFilterPredicate(nullptr);
  ArrayPtr contentArray = this->contentArray();
  if (!contentArray) {
    contentArray = std::make_shared<ValueArray>();
    // The new array must become the content before the loop, or the objects would be appended to
    // an array the controller does not hold.
    setContentWithoutKVO(Value(contentArray));
  }
  willChangeValueForKey(ContentKey);
  willChangeValueForKey(ArrangedObjectsKey);
  size_t n = 0;
  for (size_t index : indexes) {
    contentArray->push_back(objects[n]);
    // Ascending order means each index already counts the objects inserted before it; an index
    // past the end is clamped to an append.
    m_arrangedObjects->insertObject(objects[n], std::min(index, m_arrangedObjects->count()));
    ++n;
  }
  didChangeValueForKey(ContentKey);
  didChangeValueForKey(ArrangedObjectsKey);
  // Adds to the selection, and does so before rearranging, so that rearrangeObjects remembers the
  // new objects and can find them at their sorted positions.
  if (m_selectsInsertedObjects) addSelectedObjects(objects);
  if (m_automaticallyRearrangesObjects) rearrangeObjects();
}

void ZVArrayController::remove() {
  if (!canRemove() || !m_selectionIndexes) return;
  // The copy is needed because the callee takes its indexes by reference and changes
  // m_selectionIndexes while still using them.
  IndexSet selected = *m_selectionIndexes;
  removeObjectsAtArrangedObjectIndexes(selected);
}

void ZVArrayController::removeObject(const Value& object) {
  const ValueArray& arranged = m_arrangedObjects->array();
  for (size_t i = 0; i < arranged.size(); ++i)
    if (arranged[i].isEqual(object)) return removeObjectAtArrangedObjectIndex(i);
}

// Finds the first match of each object before removing anything, so the indexes refer to one
// unchanged arrangement. Objects without a match are skipped, and repeated ones collapse in the
// set.
void ZVArrayController::removeObjects(const ValueArray& objects) {
  IndexSet indexes;
  const ValueArray& arranged = m_arrangedObjects->array();
  for (const Value& o : objects)
    for (size_t i = 0; i < arranged.size(); ++i)
      if (arranged[i].isEqual(o)) {
        indexes.add(i);
        break;
      }
  if (!indexes.isEmpty()) removeObjectsAtArrangedObjectIndexes(indexes);
}

void ZVArrayController::removeObjectAtArrangedObjectIndex(size_t index) {
  if (index >= m_arrangedObjects->count()) return;
  Ref<ZVArrayController> self(this);
  // Deselects while the index still points at this object.
  removeSelectionIndexes(IndexSet{index});
  // The value is taken out first because the content is searched by equality: its order differs
  // from the arrangement, so the index is no use there. Each equal entry leaves the content.
  Value object = m_arrangedObjects->objectAtIndex(index);
  willChangeValueForKey(ArrangedObjectsKey);
  willChangeValueForKey(ContentKey);
  m_arrangedObjects->removeObjectAtIndex(index);
  if (ArrayPtr contentArray = this->contentArray())
    std::erase_if(*contentArray, [&](const Value& v) { return v.isEqual(object); });
  didChangeValueForKey(ContentKey);
  didChangeValueForKey(ArrangedObjectsKey);
  if (m_automaticallyRearrangesObjects) rearrangeObjects();
  size_t count = m_arrangedObjects->count();
  // Selects the object that moved into the gap, or the new last one. Removing index 2 of three
  // selected objects' positions, when it alone was selected, leaves a count of 2 and selects
  // min(2, 1) = 1.
  if (m_selectionIndexes && m_selectionIndexes->isEmpty() && m_avoidsEmptySelection && count > 0)
    addSelectionIndexes(IndexSet{std::min(index, count - 1)});
}

void ZVArrayController::removeObjectsAtArrangedObjectIndexes(const IndexSet& indexes) {
  // A single index out of range cancels the whole removal; checking the last is enough because the
  // set is ascending.
  if (indexes.isEmpty() || indexes.last() >= m_arrangedObjects->count()) return;
  Ref<ZVArrayController> self(this);
  removeSelectionIndexes(indexes);
  willChangeValueForKey(ContentKey);
  willChangeValueForKey(ArrangedObjectsKey);
  ArrayPtr contentArray = this->contentArray();
  // Goes from the highest index down, so that a removal does not shift the positions still to
  // come. For {1, 3}, removing 1 first would move the object at 3 to 2.
  for (auto it = indexes.indexes().rbegin(); it != indexes.indexes().rend(); ++it) {
    Value object = m_arrangedObjects->objectAtIndex(*it);
    m_arrangedObjects->removeObjectAtIndex(*it);
    if (contentArray) std::erase_if(*contentArray, [&](const Value& v) { return v.isEqual(object); });
  }
  didChangeValueForKey(ArrangedObjectsKey);
  didChangeValueForKey(ContentKey);
  if (m_automaticallyRearrangesObjects) rearrangeObjects();
}

}  // namespace vg
