// A comic of text for the find and replace tests: captions and balloons placed on
// pages through the comic, so that deletion and undo take the model's own paths.
#pragma once
#include "../../Model/Balloons/BalloonFixtures.h"
#include "../../Model/ComicTestSupport.h"
#include "../../Model/LetteringTestSupport.h"
#include "../../Model/Text/TextTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"

namespace vg::test {

struct TextComic : ComicUndoWiring {
  Ref<Comic> comic = newLetterComic();

  explicit TextComic(int pages) {
    for (int i = 0; i < pages; ++i) comic->addPage(comic->newPage().get());
    wire(comic.get());
  }
  Page* page(size_t index) const { return comic->pages()[index].get(); }

  Ref<Caption> addCaption(size_t pageIndex, const QString& text) {
    Ref<Caption> caption = Caption::captionWithStyleAndText(textStyle().get(), text);
    caption->setSize({200, 60});
    caption->moveToPoint({150, 100 + 80.0 * double(page(pageIndex)->elements().size())});
    group([&] { comic->addElementToAssembly(caption.get(), page(pageIndex)); });
    return caption;
  }

  Ref<Lettering> addLettering(size_t pageIndex, const QString& text) {
    Ref<Lettering> lettering = shapeLettering(text);
    lettering->moveToPoint({300, 100 + 80.0 * double(page(pageIndex)->elements().size())});
    group([&] { comic->addElementToAssembly(lettering.get(), page(pageIndex)); });
    return lettering;
  }

  // A balloon with one bubble per text, in that order.
  Ref<Balloon> addBalloon(size_t pageIndex, const QStringList& texts) {
    Ref<Balloon> balloon = simpleBalloon(0, {200, 300}, {120, 60}, {150, 420});
    for (qsizetype i = 1; i < texts.size(); ++i) addBubble(balloon.get(), {200 + 130.0 * double(i), 300}, {120, 60});
    for (qsizetype i = 0; i < texts.size(); ++i) balloon->bubbles()[size_t(i)]->setString(styledText(texts[i]).get());
    balloon->updateGeometryFromSubcomponents();
    group([&] { comic->addElementToAssembly(balloon.get(), page(pageIndex)); });
    return balloon;
  }
};

inline QString textOf(const Element* element) {
  if (auto* text = dynamic_cast<const TextElement*>(element)) return text->string()->string();
  if (auto* lettering = dynamic_cast<const Lettering*>(element)) return lettering->string();
  return QString();
}

}  // namespace vg::test
