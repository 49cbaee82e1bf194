// Text tokens (page number, page count, dates) refreshed from the element's page and
// comic, and searching and highlighting the text.
#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleValues.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextModelSupport.h"
#include "Dozoruzidov/ZVFoundation/ZVDateAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVAttributedStringAdditions.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Text/AttributeNames.h"

namespace vg {

// These strings are stored inside the tokens of a text, so changing one would keep existing tokens
// from being recognised. The word "date" serves twice: as a value of the kind key and as the
// property holding the seconds.
const QString ZCKTokenPageNumberKindKey = QStringLiteral("pageNumber");
const QString ZCKTokenPageCountKindKey = QStringLiteral("pageCount");
const QString ZCKTokenDateKindKey = QStringLiteral("date");
const QString ZCKTokenDateDateStylePropertyKey = QStringLiteral("dateStyle");
const QString ZCKTokenDateTimeStylePropertyKey = QStringLiteral("timeStyle");
const QString ZCKTokenDateDateValuePropertyKey = QStringLiteral("date");
const QString ZCKTokenDateUpdateOnOpenPropertyKey = QStringLiteral("updateOnOpen");

namespace {

// Calls `body` with each token dictionary of the text, in order, until it answers true.
bool anyToken(const AttributedString& text, const std::function<bool(const Dictionary&)>& body) {
  bool found = false;
  text.enumerateAttribute(ZVTokenAttributeName, {0, text.length()}, [&](const Value& v, Range, bool& stop) {
    if (DictionaryPtr token = v.dictionary(); token && body(*token)) found = stop = true;
  });
  return found;
}

}  // namespace

// The page is held for the length of one refresh, so that the page number token can read it;
// updateAllTokensForPage() sets it and drops the reference at the end.
void TextElement::_setCurrentPage(Page* page) { m_currentPage = Ref<Page>(page); }

bool TextElement::hasTokenOfKind(const QString& kind) const {
  return anyToken(*string(), [&](const Dictionary& token) { return token.get(ZVTokenKindKey).string() == kind; });
}

bool TextElement::hasPageNumberToken() const { return hasTokenOfKind(ZCKTokenPageNumberKindKey); }

bool TextElement::hasNumberOfPagesToken() const { return hasTokenOfKind(ZCKTokenPageCountKindKey); }

void TextElement::updateAllTokensForPage(Page* page) {
  // Tokens are model state: another thread leaves them, and the layout, alone.
  if (!RunLoop::isMainThread()) return;
  // Text without tokens, the most, is not copied.
  const bool found = anyToken(*string(), [](const Dictionary&) { return true; });
  Ref<MutableAttributedString> text = found ? string()->mutableAttributedStringCopy() : nullptr;
  // Has to come before the values are worked out, as tokenValueForKindProperties() reads the page
  // from here.
  _setCurrentPage(page);
  if (found) {
    // Index 0 exists, because a token was found on at least one character.
    Attributes defaults = text->attributesAtIndex(0);
    updateAllTokenValues(
        *text,
        [this](const QString& kind, const DictionaryPtr& properties, const Attributes& attributes) {
          return tokenValueForKindProperties(kind, properties, attributes);
        },
        defaults);
    // Unchanged values leave the element as it is: no change notices, no undo step.
    if (!text->isEqualToAttributedString(*string())) setString(text.get());
  }
  Contour::updateAllTokensForPage(page);
  _setCurrentPage(nullptr);
}

// Works out the text shown for one token; an unknown kind gives an empty string with the given
// attributes.
Ref<AttributedString> TextElement::tokenValueForKindProperties(const QString& kind, const DictionaryPtr& properties,
                                                               const Attributes& defaults) const {
  QString value;
  if (kind == ZCKTokenDateKindKey) {
    Dictionary none;
    // Without properties an empty local dictionary stands in, and a date written to it is gone
    // after the call.
    Dictionary& token = properties ? *properties : none;
    const Value* updateOnOpen = token.find(ZCKTokenDateUpdateOnOpenPropertyKey);
    // A missing updateOnOpen counts as wanting the update. With it set to false, a stored 86400
    // stays 2 January 1970 UTC however often the comic is opened.
    bool keepDate = updateOnOpen && !updateOnOpen->toBool();
    const Value* stored = token.find(ZCKTokenDateDateValuePropertyKey);
    Date date = stored ? Date::fromUnix(stored->toDouble()) : Date::now();
    ComicBase* c = comic();
    if (!keepDate && textModelComicIsOpening(c)) {
      date = textModelOpeningDate(c);
      // Written into the caller's dictionary, so that refreshes after opening find this date and
      // not the current time.
      token.set(ZCKTokenDateDateValuePropertyKey, Value(date.unixSeconds()));
    }
    const Value* dateStyle = token.find(ZCKTokenDateDateStylePropertyKey);
    const Value* timeStyle = token.find(ZCKTokenDateTimeStylePropertyKey);
    value = descriptionWithDateStyleTimeStyle(date, dateStyle ? dateStyle->toInt() : DateFormatterLongStyle,
                                              timeStyle ? timeStyle->toInt() : DateFormatterNoStyle);
  } else if (kind == ZCKTokenPageNumberKindKey) {
    value = QString::number(textModelPageNumber(m_currentPage.get(), comic()));
  } else if (kind == ZCKTokenPageCountKindKey) {
    value = QString::number(textModelNumberOfPages(comic()));
  }
  return MutableAttributedString::withString(value, defaults);
}

// Search.

Range TextElement::findTextFromLocationOptions(const QString& target, int64_t location, unsigned options) const {
  const Range notFound{Range::NotFound, 0};
  QString text = string()->string();
  // The location must be the index of an existing character; the text's length is already refused,
  // in both directions.
  if (location < 0 || location >= text.size() || target.isEmpty()) return notFound;
  Qt::CaseSensitivity sensitivity = options & TextSearchCaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
  // Backwards looks just at the part before location, so a match ends there at the latest. In
  // "abcabc" with target "abc", backwards from 5 finds 0 and forwards from 1 finds 3.
  qsizetype at = options & TextSearchBackwards ? QStringView(text).left(location).lastIndexOf(target, -1, sensitivity)
                                               : text.indexOf(target, location, sensitivity);
  if (at < 0) return notFound;
  return {uint64_t(at), uint64_t(target.size())};
}

bool TextElement::containsText(const QString& text) const { return findText(text).location != Range::NotFound; }

// The colour is a temporary attribute of the layout manager, so the string stays as it is and no
// change notice goes out for it. The manager is built on demand, hence the layout call first.
void TextElement::highlightRange(Range range) {
  if (range.length == 0) return;
  if (!layoutManager()) relayoutTextIfNeeded();
  if (LayoutManager* manager = layoutManager())
    manager->addTemporaryAttribute(BackgroundColorAttributeName, styleColorCalibratedRGB(1, 1, 0), range);
}

// No layout is built here: without a manager there is no highlight to remove.
void TextElement::unhighlightRange(Range range) {
  if (range.length == 0) return;
  if (LayoutManager* manager = layoutManager()) manager->removeTemporaryAttribute(BackgroundColorAttributeName, range);
}

}  // namespace vg
