// The comic's texts as a strings table, and their replacement from a translated one.
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextElement.h"
#include "Platform/Text/AttributedString.h"

namespace vg {

namespace {

// Gathers the comic's texts into a table that maps each text to itself, and puts the strings of a
// translated table back into the elements. Both directions start from the pages' top-level
// elements, collected here as unowned pointers with an empty list for a null page, and descend
// through assemblies. The key is the current plain text, so elements with equal texts share one
// entry and receive the same translation.
std::vector<Element*> topLevelElementsOf(const Page* page) {
  std::vector<Element*> out;
  if (page)
    for (const Ref<Element>& e : page->elements()) out.push_back(e.get());
  return out;
}

}  // namespace

// The assembly test stands apart from the type tests, so a text or lettering element that is also
// an assembly has its sub-elements searched as well.
void Comic::_extractStringsFromElementIntoDictionary(Element* e, Dictionary& table) const {
  if (!e) return;
  if (auto* text = dynamic_cast<TextElement*>(e)) {
    QString s = text->string()->string();
    table.set(s, Value(s));
  } else if (auto* lettering = dynamic_cast<Lettering*>(e)) {
    table.set(lettering->string(), Value(lettering->string()));
  }
  if (e->isAssembly())
    if (const ElementList* subs = e->subElements())
      for (const Ref<Element>& sub : *subs) _extractStringsFromElementIntoDictionary(sub.get(), table);
}

void Comic::_replaceStringsInElementFromDictionary(Element* e, const Dictionary& table) {
  if (!e) return;
  if (auto* text = dynamic_cast<TextElement*>(e)) {
    Ref<MutableAttributedString> string = text->string();
    QString plain = string->string();
    Value replacement = table.get(plain);
    // A text without a string entry, or whose entry equals it, is left alone, and setString is not
    // called for it.
    if (replacement.isString() && replacement.string() != plain) {
      // The range covers the whole old text: "Hello" gives {0, 5}.
      string->replaceCharactersInRange(Range{0, uint64_t(plain.size())}, replacement.string());
      text->setString(string.get());
    }
  } else if (auto* lettering = dynamic_cast<Lettering*>(e)) {
    Value replacement = table.get(lettering->string());
    if (replacement.isString() && replacement.string() != lettering->string()) lettering->setString(replacement.string());
  }
  if (e->isAssembly())
    if (const ElementList* subs = e->subElements())
      for (const Ref<Element>& sub : *subs) _replaceStringsInElementFromDictionary(sub.get(), table);
}

void Comic::_applyLocalizationsToElementsFromDictionary(const std::vector<Element*>& list, const Dictionary& table) {
  for (Element* e : list) _replaceStringsInElementFromDictionary(e, table);
}

DictionaryPtr Comic::localizableStrings() const {
  auto table = makeDictionary();
  std::vector<const Page*> searched{masterPage()};
  for (const Ref<Page>& page : pages()) searched.push_back(page.get());
  for (const Page* page : searched)
    for (Element* e : topLevelElementsOf(page)) _extractStringsFromElementIntoDictionary(e, *table);
  return table;
}

void Comic::applyLocalizations(const Dictionary& table) {
  // Each element once: the pages' top-level elements, walked down through their assemblies.
  std::vector<const Page*> walked{masterPage()};
  for (const Ref<Page>& page : pages()) walked.push_back(page.get());
  // localizableStrings() does not search the template pages, so their texts change only where the
  // table happens to hold the same text as a key.
  for (const Ref<Page>& page : templatePages()) walked.push_back(page.get());
  for (const Page* page : walked) _applyLocalizationsToElementsFromDictionary(topLevelElementsOf(page), table);
}

// Exactly one page without elements; a comic with no pages does not count as empty, and the size
// test keeps front() off an empty list.
bool Comic::isEmpty() const { return pages().size() == 1 && pages().front()->elements().empty(); }

}  // namespace vg
