/*
 * Runs one text through an ordered list of captions: a single storage feeds a single layout
 * manager, and the text containers of the captions receive the text one after the other. The list
 * of captions and the manager's list of containers are separate and have to be kept in the same
 * order, which is why moving a caption takes two steps. Changes to either list register their
 * inverse with the comic's undo manager when there is one. Layout callbacks come back here and are
 * passed on to the captions as change notifications.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Text/CaptionThread.h"

#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextModelSupport.h"
#include "Dozoruzidov/ZVFoundation/ZVCoalescingUndoManager.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVShapeTextContainer.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVVerticalLayoutManager.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/StringFormat.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Text/TextStorage.h"

namespace vg {

VG_DEFINE_CLASS(CaptionThread)

namespace {

const QString TextKeyName = QStringLiteral("text");
const QString CaptionsKey = QStringLiteral("captions");
const QString ColorIndexKey = QStringLiteral("colorIndex");
// Matches threadColorForIndex, which has cases for 1 to 8 and uses its default for 0. A larger
// count needs more cases there, or the extra indexes all come out red.
constexpr uint64_t ThreadColorCount = 9;
constexpr qsizetype StartingWordsLength = 48;

// The colour index the next new thread takes; main thread only.
uint64_t& nextColorIndex() {
  static uint64_t counter = 0;
  return counter;
}

}  // namespace

void CaptionThread::describe(ClassBuilder<CaptionThread>& b) {
  b.property("text", &CaptionThread::text, &CaptionThread::setTextObject)
      .property("colorIndex", &CaptionThread::colorIndex)
      .property("startingWords", &CaptionThread::startingWords);
  addKeySetClassMethod(b, "otherUndoableProperties", &CaptionThread::otherUndoableProperties);
}

CaptionThread::CaptionThread()
    : m_layoutManager(make<ZVVerticalLayoutManager>()), m_textStorage(TextStorage::withString()) {
  m_layoutManager->setDelegate(this);
  m_textStorage->addLayoutManager(m_layoutManager);
}

// The layout manager is reference counted and can outlive the thread, so it must not keep a
// delegate that is gone.
CaptionThread::~CaptionThread() { m_layoutManager->setDelegate(nullptr); }

Ref<CaptionThread> CaptionThread::create() {
  auto thread = make<CaptionThread>();
  uint64_t& counter = nextColorIndex();
  thread->m_colorIndex = counter;
  // The index after 8 is 0 again. The counter moves only here, so threads made by the constructor
  // alone do not use up a colour.
  counter = (counter + 1) % ThreadColorCount;
  return thread;
}

const KeySet& CaptionThread::otherUndoableProperties() {
  static const KeySet keys{TextKeyName};
  return keys;
}

Ref<MutableAttributedString> CaptionThread::text() const { return m_textStorage->mutableAttributedStringCopy(); }

void CaptionThread::setText(const AttributedString* text) {
  // The change runs under the text key, the one key this class lists as undoable. A null text
  // empties the flow.
  changeValueForKey(TextKeyName, [&] {
    m_textStorage->beginEditing();
    m_textStorage->setAttributedString(text ? *text : *AttributedString::withString());
    m_textStorage->endEditing();
  });
}

ComicBase* CaptionThread::comic() const { return static_cast<ComicBase*>(m_comic.lock().get()); }

void CaptionThread::setComic(ComicBase* comic) { m_comic = WeakRef<Object>(comic); }

Value CaptionThread::threadColorForIndex(uint64_t index) {
  switch (index) {
    case 1: return Value(Color::calibratedRGB(0, 1, 0));
    case 2: return Value(Color::calibratedRGB(0, 0, 1));
    case 3: return Value(Color::calibratedRGB(1, 0.5, 0));
    case 4: return Value(Color::calibratedRGB(1, 1, 0));
    case 5: return Value(Color::calibratedRGB(0.6, 0.4, 0.2));
    case 6: return Value(Color::calibratedRGB(1, 0.41, 0.71));
    case 7: return Value(Color::calibratedRGB(0.5, 0, 0.5));
    case 8: return Value(Color::calibratedRGB(0.5, 0.5, 0.5));
    // Catches 0 and also numbers beyond the palette, since an index read from an archive is taken
    // as it stands.
    default: return Value(Color::calibratedRGB(1, 0, 0));
  }
}

QString CaptionThread::startingWords() const {
  QString words = m_textStorage->string();
  // A text of 100 characters is cut to 48 and gets three dots. The dots follow short texts too, so
  // "Hello" becomes "Hello...", and an empty flow gives the dots alone.
  if (words.size() > StartingWordsLength - 1) words.truncate(StartingWordsLength);
  return words + QStringLiteral("...");
}

// Returns the size of the list when the caption is not in it, and callers test for exactly that
// value.
size_t CaptionThread::indexOfCaption(const Caption* caption) const {
  auto it = std::find_if(m_captions.begin(), m_captions.end(), [&](const Ref<Caption>& c) { return c.get() == caption; });
  return size_t(it - m_captions.begin());
}

// Captions in the flow.

void CaptionThread::addCaptionAtIndex(Caption* caption, size_t index) {
  if (!caption) return;
  // A caption already in this thread reads the thread's own text: nothing to add.
  Ref<MutableAttributedString> more = caption->thread() == this ? nullptr : caption->string();
  // The caption's text goes to the end of the flow whatever the index is, after a line break if
  // the flow already has text: "One" and "Two" give "One\nTwo". The caption's own reference to the
  // thread and its container are not changed here, so its string has to be read before it joins.
  if (more && more->length() > 0) {
    Ref<MutableAttributedString> flow = text();
    if (flow->length() > 0) flow->replaceCharactersInRange({flow->length(), 0}, QStringLiteral("\n"));
    flow->appendAttributedString(*more);
    setText(flow.get());
  }
  insertObjectInCaptionsAtIndex(caption, index);
}

// Only the index decides what is removed. The caption's former text stays in the flow.
void CaptionThread::removeCaptionAtIndex(Caption*, size_t index) { removeObjectFromCaptionsAtIndex(index); }

void CaptionThread::moveCaptionToIndex(Caption* caption, size_t index) {
  if (!caption) return;
  // The list is reordered before the containers, because moving a container makes every listed
  // caption lay itself out again.
  setCaptionToIndex(caption, index);
  setTextContainerToIndex(caption->textContainer(), index);
}

void CaptionThread::setCaptionToIndex(Caption* caption, size_t index) {
  size_t from = indexOfCaption(caption);
  if (from >= m_captions.size()) return;
  // Removing the caption drops the list's reference, which may be the last one. The index counts
  // positions after the removal: in A, B, C, moving A to 1 gives B, A, C.
  Ref<Caption> keep(caption);
  removeObjectFromCaptionsAtIndex(from);
  insertObjectInCaptionsAtIndex(caption, index);
}

void CaptionThread::orderTextContainersByCaptions() {
  size_t next = 0;
  bool moved = false;
  for (const Ref<Caption>& caption : m_captions) {
    TextContainer* container = caption->textContainer();
    const auto& containers = m_layoutManager->textContainers();
    auto it = std::find_if(containers.begin(), containers.end(), [&](const Ref<TextContainer>& c) { return c.get() == container; });
    // A caption whose container is not in this manager is passed over without using up a position,
    // so the remaining containers stay packed from 0.
    if (!container || it == containers.end()) continue;
    const size_t at = size_t(it - containers.begin());
    // With captions A, B, C and containers C, A, B, the first step moves A to the front, giving A,
    // C, B. The second moves B to 1, giving A, B, C, and the third finds C in place. No undo is
    // registered for these moves.
    if (at != next) {
      Ref<TextContainer> keep(container);
      m_layoutManager->removeTextContainerAtIndex(at);
      m_layoutManager->insertTextContainerAtIndex(keep, std::min(next, m_layoutManager->textContainers().size()));
      moved = true;
    }
    ++next;
  }
  if (!moved) return;
  std::vector<Ref<Caption>> captions = m_captions;
  for (const Ref<Caption>& c : captions) c->relayoutText();
}

void CaptionThread::setTextContainerToIndex(TextContainer* container, size_t index) {
  const auto& containers = m_layoutManager->textContainers();
  auto it = std::find_if(containers.begin(), containers.end(), [&](const Ref<TextContainer>& c) { return c.get() == container; });
  if (it == containers.end()) return;
  size_t from = size_t(it - containers.begin());
  // Holds the container while it belongs to no manager. The inverse below captures it as well, so
  // it also lasts as long as the undo step.
  Ref<TextContainer> keep(container);
  m_layoutManager->removeTextContainerAtIndex(from);
  m_layoutManager->insertTextContainerAtIndex(keep, index);
  // The inverse calls this same method, which registers an inverse in turn, and that makes redo
  // work.
  registerUndo([keep, from](CaptionThread& t) { t.setTextContainerToIndex(keep.get(), from); });
  std::vector<Ref<Caption>> captions = m_captions;
  for (const Ref<Caption>& c : captions) {
    // The string itself is unchanged, but Caption::didChangeValueForKey answers this pair with a
    // new layout.
    c->willChangeValueForKey(TextKey::string);
    c->didChangeValueForKey(TextKey::string);
  }
}

void CaptionThread::insertObjectInCaptionsAtIndex(Caption* caption, size_t index) {
  if (!caption) return;
  // The index is clamped first, so that the inverse and the notifications name the real position:
  // 9 in a list of two becomes 2.
  index = std::min(index, m_captions.size());
  registerUndo([index](CaptionThread& t) { t.removeObjectFromCaptionsAtIndex(index); });
  willChangeAtIndexesForKey(ChangeKind::Insertion, {index}, CaptionsKey);
  m_captions.insert(m_captions.begin() + qsizetype(index), Ref<Caption>(caption));
  didChangeAtIndexesForKey(ChangeKind::Insertion, {index}, CaptionsKey);
}

void CaptionThread::removeObjectFromCaptionsAtIndex(size_t index) {
  if (index >= m_captions.size()) return;
  Ref<Caption> removed = m_captions[index];
  // The inverse captures a strong reference, so a removed caption lives on as long as it can be
  // put back.
  registerUndo([removed, index](CaptionThread& t) { t.insertObjectInCaptionsAtIndex(removed.get(), index); });
  willChangeAtIndexesForKey(ChangeKind::Removal, {index}, CaptionsKey);
  m_captions.erase(m_captions.begin() + qsizetype(index));
  didChangeAtIndexesForKey(ChangeKind::Removal, {index}, CaptionsKey);
}

void CaptionThread::resequenceCaption(Caption* caption) {
  // The place in the flow is found by equal frames. If several listed captions share the frame,
  // the last one is taken.
  Rect frame = caption ? caption->frame() : Rect{};
  Caption* same = nullptr;
  for (const Ref<Caption>& c : m_captions)
    if (c->frame() == frame) same = c.get();
  if (!same) {
    // No listed caption has this frame, so the caption has no place in the flow and gives up its
    // thread.
    if (caption) caption->setThread(nullptr);
    return;
  }
  if (same == caption || !caption) return;
  // Both captions are held because the steps below drop references to them from the list.
  Ref<Caption> keep(same), keepCaption(caption);
  size_t index = indexOfCaption(same);
  // A caption already in the list (the twin of another with the same frame) stays there once.
  bool listed = indexOfCaption(caption) < m_captions.size();
  removeCaptionAtIndex(same, index);
  same->leaveThread(this);
  if (listed) return;
  addCaptionAtIndex(caption, index);
  // Taking out the last container relies on relayoutText having appended the new one at the end of
  // this manager. joinThread then starts with the caption outside the flow.
  if (!caption->textContainer()) {
    caption->relayoutText();
    if (!m_layoutManager->textContainers().empty())
      m_layoutManager->removeTextContainerAtIndex(m_layoutManager->textContainers().size() - 1);
  }
  caption->setThread(nullptr);
  caption->joinThread(this);
}

// Layout-manager delegate.

void CaptionThread::layoutManagerDidInvalidateLayout(LayoutManager&) {
  // One caption being drawn silences the notice for all of them, because layout done in the course
  // of drawing would otherwise ask for more drawing.
  if (std::any_of(m_captions.begin(), m_captions.end(), [](const Ref<Caption>& c) { return c->isDrawing(); })) return;
  std::vector<Ref<Caption>> captions = m_captions;
  for (const Ref<Caption>& c : captions) c->postNotificationName(ElementDidChangeNotification);
}

void CaptionThread::layoutManagerDidCompleteLayoutForTextContainer(LayoutManager& manager, TextContainer* container,
                                                                   bool atEnd) {
  std::vector<Ref<Caption>> captions = m_captions;
  for (const Ref<Caption>& c : captions)
    if (c->textContainer() == container && !c->isDrawing()) c->postNotificationName(ElementDidChangeNotification);
  // The flow ends in the last caption, so that one alone is told that the layout has reached the
  // end.
  if (atEnd && !captions.empty()) captions.back()->layoutManagerDidCompleteLayoutForTextContainer(manager, container, atEnd);
}

// Undo.

void CaptionThread::registerUndo(std::function<void(CaptionThread&)> inverse) {
  ZVCoalescingUndoManager* undo = undoManagerForInverseSteps(comic());
  // Without an undo manager the change still takes place, but it cannot be undone.
  if (!undo) return;
  undo->registerUndoWithTarget(this, std::move(inverse));
  comic()->updateUndoStatus();
}

// Coding.

void CaptionThread::encodeWithCoder(Coder& coder) const {
  coder.encodeObjectForKey(Value(m_textStorage->attributedSubstringFromRange({0, m_textStorage->length()})), TextKeyName);
  auto list = makeArray();
  for (const Ref<Caption>& c : m_captions) list->push_back(Value(c));
  coder.encodeObjectForKey(Value(list), CaptionsKey);
  coder.encodeIntegerForKey(int64_t(m_colorIndex), ColorIndexKey);
}

Ref<Object> CaptionThread::initWithCoder(Coder& coder) {
  // Each caption stands in one flow once: repeats, and captions of another thread, are left out.
  if (ArrayPtr list = coder.decodeObjectForKey(CaptionsKey).array())  // the array keeps its captions alive
    for (const Value& v : *list)
      if (auto* c = v.as<Caption>(); c && indexOfCaption(c) == m_captions.size() && (!c->thread() || c->thread() == this))
        m_captions.push_back(Ref<Caption>(c));
  // The index comes from the archive and leaves the counter for new threads untouched.
  m_colorIndex = uint64_t(coder.decodeIntegerForKey(ColorIndexKey));
  if (Ref<AttributedString> stored = coder.decodeObjectForKey(TextKeyName).asRef<AttributedString>()) {
    m_textStorage->beginEditing();
    m_textStorage->setAttributedString(*stored);
    m_textStorage->endEditing();
  }
  // The captions are attached only once the text is in the storage, so their first layout here
  // already sees the whole flow. The loop runs over a copy in case attaching a caption changes the
  // list.
  std::vector<Ref<Caption>> captions = m_captions;
  for (const Ref<Caption>& c : captions) {
    c->setThread(this);
    c->relayoutText();
  }
  return Ref<Object>(this);
}

QString CaptionThread::description() const {
  return stringWithFormat("%@ captions: %lu", UndoableObject::description(), (unsigned long)m_captions.size());
}

}  // namespace vg
