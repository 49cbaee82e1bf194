// The canvas as a drop target. Everything dropped comes from outside the document and
// is read as untrusted: only local files are read (never a URL of another scheme), a
// picture is checked from its header before anything is stored, archives are read as
// the classes expected only, and a file's name never decides where it is kept.
#include <QFile>
#include <QMimeData>
#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <optional>

#include "Dozoruzidov/ZVAppKit/Images/RasterImage+ZVAdditions.h"
#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVDropForwarderScrollView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKPasteboard.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKShapeFragment.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKStampFragment.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Stamp.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageFile.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/ScriptEditing/ZCKScriptFragment.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/Error.h"
#include "Platform/ImageIO/ImageSource.h"
#include "Platform/Text/AttributedString.h"
#include "Platform/UI/Pasteboard/Pasteboard.h"
#include "Platform/UI/Sound/Sound.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

// The data under this type is a decimal code written as text; addElementWithWellCodeAtPoint()
// turns the code into an element.
const QString ZCKElementWellPBoardType = QStringLiteral("CKElementWellPboardType");

namespace {

// The picture-data types a drag may carry, best first.
const QStringList& pictureDataTypes() {
  static const QStringList types{PasteboardTypeTIFF, PasteboardTypePNG};
  return types;
}

// A name without a sound is passed over silently, so a missing sound does not disturb the drop.
void playSound(const QString& name) {
  if (Ref<Sound> sound = Sound::soundNamed(name)) sound->play();
}

// The element-well code in the pasteboard; none without a decimal integer.
std::optional<int> elementWellCode(Pasteboard& pasteboard) {
  bool ok = false;
  // Blanks around the number are accepted, so " 12 " gives 12; "12a", an empty string or a number
  // too large for an int gives none.
  const int code = pasteboard.stringForType(ZCKElementWellPBoardType).trimmed().toInt(&ok);
  return ok ? std::optional<int>(code) : std::nullopt;
}

// Tells which class a well code stands for, so that draggingUpdated() can choose the context; keep
// it in step with addElementWithWellCodeAtPoint(). Codes from 10 up are all balloons, whatever
// their type; 4 to 9 and negative codes give null.
const Class* classForElementWellCode(int code) {
  switch (code) {
    case 0: return &Panel::staticClass();
    case 1: return &Caption::staticClass();
    case 2: return &Lettering::staticClass();
    case 3: return &Balloon::staticClass();
    default: return code >= 10 ? &Balloon::staticClass() : nullptr;
  }
}

// The reason a bitmap is refused from its header alone (too many pixels); none when it
// is not one the image layer refuses for its size.
Ref<Error> oversizedPictureError(const QString& path, const QByteArray& data) {
  // The image source itself is dropped, as only the error is wanted. A path that is not empty wins
  // over the data. Any other error gives null here, so a file in an unknown format is not reported
  // as too large but left to the checks that follow.
  Ref<Error> error;
  if (!path.isEmpty()) ImageSource::createWithURL(path, &error);
  else ImageSource::createWithData(data, &error);
  return error && error->code() == ImageSourceErrorTooLarge ? error : nullptr;
}

// Whether a reader takes the file, from its first bytes: a bitmap's header, a PDF, or a
// kind converted on the way in.
bool readerTakesFile(const QString& path) {
  // The file is opened here only when the first two tests fail, and just 8 bytes are read from it.
  // A file that cannot be opened counts as not taken.
  if (ImageSource::createWithURL(path) || ZVImage::fileNeedsConversion(path)) return true;
  QFile file(path);
  return file.open(QIODevice::ReadOnly) && ZVImage::isPDFData(file.read(8));
}

// A handle alone does not prove that the picture could be read: its image may be null or the
// substitute picture, and both count as nothing to show.
bool showsPicture(ImageHandle* handle) {
  Ref<ZVImage> picture = handle ? handle->image() : nullptr;
  return picture && picture != ImageFile::substituteImageFile()->image();
}

// The fragment's text with every line break made one blank.
Ref<AttributedString> singleLine(const AttributedString& text) {
  // Works on a copy, so the fragment keeps its own breaks. The positions found in `string` stay
  // valid while the copy changes, because one character replaces one character. A carriage return
  // followed by a line feed therefore becomes two blanks.
  Ref<MutableAttributedString> copy = text.mutableAttributedStringCopy();
  const QString string = copy->string();
  for (qsizetype i = string.size() - 1; i >= 0; --i)
    if (string[i] == QLatin1Char('\n') || string[i] == QLatin1Char('\r') || string[i] == QChar(0x2028) ||
        string[i] == QChar(0x2029))
      copy->replaceCharactersInRange({uint64_t(i), 1}, QStringLiteral(" "));
  return copy;
}

// Looks for the named style first and falls back to the default style of the same type. The result
// is null without a comic or a stylesheet, or when the sheet has no such default, so callers must
// be ready to pass a null style on.
StyleDef* namedStyle(Comic* comic, const std::optional<QString>& name, const QString& type) {
  Stylesheet* sheet = comic ? comic->stylesheet() : nullptr;
  if (!sheet) return nullptr;
  if (name)
    if (StyleDef* style = sheet->styleWithNameType(*name, type)) return style;
  return sheet->styleWithNameType(StyleNameDefault, type);
}

}  // namespace

// Call this once the canvas sits in its scroll view, as the search for the forwarder climbs from
// the superview and ends at the nearest one. Canvas and forwarder are given the same list; a type
// missing from one of them would be accepted in one place and not in the other.
void ZCKComicView::registerAcceptableDraggedTypes() {
  const QStringList types{PasteboardTypeFileURL, PasteboardTypeTIFF, PasteboardTypePNG, ZCKElementWellPBoardType,
                          ZCKScriptFragmentUTI, ZCKStyleDataPboardType, ZCKStampFragmentType,
                          ZCKShapeFragmentType};
  registerForDraggedTypes(this, types);
  // Drops over the margin around the pages reach the canvas through its scroll view.
  for (View* v = superview(); v; v = v->superview())
    if (auto* forwarder = dynamic_cast<ZVDropForwarderScrollView*>(v)) {
      registerForDraggedTypes(forwarder, types);
      break;
    }
}

// Foretells the class a drop would make, without storing anything. Files and picture data win over
// a well code, and that wins over a script fragment. A file URL counts as a picture here without a
// look at the file, so performDragOperation() may still refuse it. Styles, stamps and shapes give
// null.
const Class* ZCKComicView::classInPasteboard(Pasteboard& pasteboard) {
  const QStringList types = pasteboard.types();
  if (types.contains(PasteboardTypeFileURL) || !pasteboard.availableTypeFromArray(pictureDataTypes()).isEmpty())
    return &Image::staticClass();
  if (types.contains(ZCKElementWellPBoardType)) {
    std::optional<int> code = elementWellCode(pasteboard);
    return code ? classForElementWellCode(*code) : nullptr;
  }
  if (types.contains(ZCKScriptFragmentUTI)) return &ZCKScriptFragment::staticClass();
  return nullptr;
}

// Clears the context until draggingUpdated() has a point to work out a new one.
unsigned ZCKComicView::draggingEntered(DraggingInfo&) {
  if (m_controller) m_controller->updateDroppingContext(nullptr);
  return DragOperationCopy;
}

unsigned ZCKComicView::draggingUpdated(DraggingInfo& info) {
  Page* page = m_controller ? m_controller->editingPage() : nullptr;
  if (!page) return DragOperationNone;
  // The location comes in window coordinates, which the null view stands for; it is converted to
  // the canvas first and then to the editing page, where the hit tests take it.
  const Point point = m_controller->convertPointToPage(convertPointFromView(info.draggingLocation(), nullptr), page);
  Panel* panel = page->panelAtPoint(point);
  Bubble* bubble = page->bubbleAtPoint(point);
  const Class* cls = classInPasteboard(info.draggingPasteboard());
  // Compares the class by identity, so a subclass would not match. A null class matches nothing
  // and leaves the page as the context.
  const auto is = [cls](const Class& c) { return cls == &c; };
  Element* context = page;
  // For balloons and pictures a bubble wins over the panel beneath it. Captions, letterings and
  // script fragments pass the bubble by and take the panel. A new panel matches neither test, so
  // its context is the page.
  if (bubble && (is(Balloon::staticClass()) || is(Image::staticClass())))
    context = bubble;
  else if (panel && (is(Balloon::staticClass()) || is(Lettering::staticClass()) || is(Caption::staticClass()) ||
                     is(Image::staticClass()) || is(ZCKScriptFragment::staticClass())))
    context = panel;
  m_controller->updateDroppingContext(context);
  // Copy is answered wherever there is an editing page, even for content that will be refused;
  // that decision is made in performDragOperation().
  return DragOperationCopy;
}

void ZCKComicView::draggingExited(DraggingInfo*) {
  if (m_controller) m_controller->updateDroppingContext(nullptr);
}

// The drag may have started in another view, so the canvas is made first responder for the keys
// that follow the drop.
void ZCKComicView::concludeDragOperation(DraggingInfo*) {
  if (m_controller) m_controller->updateDroppingContext(nullptr);
  if (window()) window()->makeFirstResponder(this);
}

// Works in two rounds. Files, script entries, styles, stamps and shapes are tried in turn, and a
// success does not stop the round. Only when it ends unhandled are the well code and the plain
// picture data looked at, so picture data carried along with a handled item is not inserted a
// second time.
bool ZCKComicView::performDragOperation(DraggingInfo& info) {
  if (!m_controller) return false;
  const Point canvasPoint = convertPointFromView(info.draggingLocation(), nullptr);
  Page* page = m_controller->pageAtPoint(canvasPoint);
  if (!page) return false;
  // Must come before any handler runs: they take their page from editingPage(), while `point` is
  // in the coordinates of the page under the drop. Without the switch the two could belong to
  // different pages.
  m_controller->switchEditingPage(page);
  const Point point = m_controller->convertPointToPage(canvasPoint, page);
  const unsigned mask = info.draggingSourceOperationMask();
  Pasteboard& pasteboard = info.draggingPasteboard();
  const QStringList types = pasteboard.types();

  // The items, each in its preferred kind; the outcome is the last item's.
  bool handled = false;
  const bool offeredURLs = types.contains(PasteboardTypeFileURL);
  if (offeredURLs)
    for (const QString& file : localFilesInFileURLList(pasteboard.dataForType(PasteboardTypeFileURL)))
      // Only picture files are read at all.
      if (isPictureFile(file)) handled = handleImageFileDragFromPasteboard(pasteboard, point, file, mask);
  if (types.contains(ZCKScriptFragmentUTI)) {
    (void)ZCKScriptFragment::staticClass();  // known to the unarchiver
    // The list names the classes the archive may contain. If the fragment comes to hold an object
    // of another class, that class has to be added here too. A result that is no script fragment
    // ends up null and is passed over.
    Ref<ZCKScriptFragment> fragment =
        pasteboard
            .readObject(ZCKScriptFragmentUTI, {QStringLiteral("ZCKScriptFragment"), QStringLiteral("NSString"),
                                               QStringLiteral("NSData"), QStringLiteral("NSArray")})
            .asRef<ZCKScriptFragment>();
    if (fragment) handled = handleScriptFragment(*fragment, point);
  }
  if (types.contains(ZCKStyleDataPboardType)) handled = handleStyleDragFromPasteboard(pasteboard, point);
  // Stamps and shapes are not looked up in `types`: their readers return null when the pasteboard
  // gives them no fragment.
  if (Ref<ZCKStampFragment> stamp = ZCKStampFragment::readFromPasteboard(pasteboard))
    handled = handleStampFragment(stamp->resourcePath(), point);
  if (Ref<ZCKShapeFragment> shape = ZCKShapeFragment::readFromPasteboard(pasteboard)) {
    // The fragment holds 64-bit numbers. A plain cast could turn a huge type into a valid one,
    // such as 4294967297 into 1; clamped, it becomes INT_MAX, which handleShapeFragment() refuses.
    const auto narrow = [](int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); };
    handled = handleShapeFragment(narrow(shape->type()), narrow(shape->count()), shape->isLine(), point);
  }
  // Else the pasteboard itself: new elements from the well, or picture data.
  if (!handled) {
    // The well code is asked for first; when it is there, picture data in the same pasteboard is
    // left alone.
    if (types.contains(ZCKElementWellPBoardType))
      handled = handleElementDragFromPasteboard(pasteboard, point, mask);
    else if (!pasteboard.availableTypeFromArray(pictureDataTypes()).isEmpty())
      handled = handleImageDataDragFromPasteboard(pasteboard, point, mask);
  }
  // A file that is no picture the program reads, or a URL that is no file: nothing is
  // inserted.
  if (!handled && offeredURLs) Sound::beep();
  return handled;
}

// Pictures.

bool ZCKComicView::handleImageFileDragFromPasteboard(Pasteboard&, Point point, const QString& file, unsigned mask) {
  Comic* comic = m_controller ? m_controller->comic() : nullptr;
  Page* page = m_controller ? m_controller->editingPage() : nullptr;
  if (!comic || !page || !comic->imageManager()) return false;
  // A picture too large to decode is refused from its header, before anything is kept.
  if (Ref<Error> tooLarge = oversizedPictureError(file, {})) {
    // Without a document view controller the picture is still refused, just without a message.
    if (ZCKBaseDocumentViewController* dvc = m_controller->documentViewController()) dvc->presentError(tooLarge.get());
    return false;
  }
  // Nothing is kept of a file that no image reader takes.
  if (!readerTakesFile(file)) return false;
  Ref<ImageHandle> handle = comic->imageManager()->trackImageAtLocation(file);
  // A readable header does not promise that the rest decodes, so the tracked picture is checked
  // once more before the page is changed.
  if (!showsPicture(handle.get())) return false;
  Panel* panel = page->panelAtPoint(point);
  // A bubble takes the picture as its own and wins over the panel, as in draggingUpdated(). No
  // element is created on this path, so there is none to select.
  if (Bubble* bubble = page->bubbleAtPoint(point)) {
    bubble->setImageHandle(handle.get());
    return true;
  }
  // A file dropped on a panel passes true for replacing without asking, unlike picture data, which
  // goes through shouldReplaceExistingImageInPanel(). Off a panel the last argument is false only
  // when the mask is exactly DragOperationGeneric; a mask with further bits set gives true.
  Ref<Image> image = panel ? comic->addImageHandleToPanelOnPageAtPointReplace(handle.get(), panel, page, point, true)
                           : comic->addImageHandleToPageAtPointResizeImageToFit(handle.get(), page, point,
                                                                                mask != DragOperationGeneric);
  ZCKBaseDocumentViewController* dvc = m_controller->documentViewController();
  // Selection is an extra step: the drop counts as handled whether or not it takes place.
  if (image && dvc && shouldSelectElement(image.get())) dvc->selectElement(image.get(), false);
  return true;
}

bool ZCKComicView::handleImageDataDragFromPasteboard(Pasteboard& pasteboard, Point point, unsigned mask) {
  // The picture data as the image layer's readers take it.
  QMimeData pictures;
  // QMimeData files its contents under MIME types, hence the translation. TIFF and PNG are both
  // copied when present; bestImageData() makes the choice later.
  for (const QString& type : pictureDataTypes())
    if (pasteboard.types().contains(type)) pictures.setData(mimeTypeForPasteboardType(type), pasteboard.dataForType(type));
  // One oversized format refuses the whole drag: with a TIFF that is too large and a PNG that is
  // not, nothing is inserted. The test has to come before coreHandleImageDataDrag(), which hands
  // the data to the image manager.
  for (const QString& format : pictures.formats())
    if (Ref<Error> tooLarge = oversizedPictureError({}, pictures.data(format))) {
      if (ZCKBaseDocumentViewController* dvc = m_controller ? m_controller->documentViewController() : nullptr)
        dvc->presentError(tooLarge.get());
      return false;
    }
  return coreHandleImageDataDrag(bestImageData(pictures), hasVectorImageData(pictures), point, mask);
}

// Second half of a picture data drag: the image manager makes a handle from the bytes, which then
// goes into the panel under the point or, without a panel, onto the page. Every refusal comes
// before the page is changed.
bool ZCKComicView::coreHandleImageDataDrag(const QByteArray& data, bool isVector, Point point, unsigned mask) {
  Comic* comic = m_controller ? m_controller->comic() : nullptr;
  Page* page = m_controller ? m_controller->editingPage() : nullptr;
  if (!comic || !page || !comic->imageManager() || data.isEmpty()) return false;
  Panel* panel = page->panelAtPoint(point);
  Ref<Error> error;
  Ref<ImageHandle> handle = comic->imageManager()->imageHandleFromData(data, isVector, &error);
  // An error is shown to the user, while a null handle without an error is refused quietly below.
  if (error) {
    if (ZCKBaseDocumentViewController* dvc = m_controller->documentViewController()) dvc->presentError(error.get());
    return false;
  }
  if (!handle) return false;
  if (panel) {
    bool cancel = false;
    // `cancel` is separate from the answer: false for `replace` still adds the picture to the
    // panel, whereas a cancel adds nothing and clears the dropping context.
    const bool replace = shouldReplaceExistingImageInPanel(panel, mask, &cancel, false);
    if (cancel) {
      m_controller->updateDroppingContext(nullptr);
      return false;
    }
    comic->addImageHandleToPanelOnPageAtPointReplace(handle.get(), panel, page, point, replace);
  } else {
    comic->addImageHandleToPageAtPointResizeImageToFit(handle.get(), page, point, mask != DragOperationGeneric);
  }
  return true;
}

// The controller decides. Without one the answer is to replace, and `*cancel` is written so that
// the caller does not read a stale value; in that case `cancel` may be null.
bool ZCKComicView::shouldReplaceExistingImageInPanel(Panel* panel, unsigned mask, bool* cancel, bool imageAlreadyClipped) {
  if (m_controller) return m_controller->shouldReplaceExistingImageInPanel(panel, mask, cancel, imageAlreadyClipped);
  if (cancel) *cancel = false;
  return true;
}

// New elements.

bool ZCKComicView::handleElementDragFromPasteboard(Pasteboard& pasteboard, Point point, unsigned) {
  // A well drag counts as handled even when its code cannot be read or makes no element, so
  // performDragOperation() does not beep for it.
  if (std::optional<int> code = elementWellCode(pasteboard)) addElementWithWellCodeAtPoint(*code, point);
  return true;
}

// From 10 up the balloon type is the code less 10: 12 extends the balloon under the point with
// type 2, or makes a new balloon of type 2 where there is none. 14 has to be tested before that
// range, because type 4 makes a new balloon even over an existing one. Codes 4 to 9 and negative
// codes do nothing.
void ZCKComicView::addElementWithWellCodeAtPoint(int code, Point point) {
  Page* page = m_controller ? m_controller->editingPage() : nullptr;
  if (!page) return;
  ZCKComicViewController& c = *m_controller;
  if (code == 0) {
    if (Ref<Panel> panel = c.defaultPanelAtLocation(point)) c.insertElement(panel.get());
  } else if (code == 1) {
    if (Ref<Caption> caption = c.defaultCaptionAtLocation(point)) c.insertElement(caption.get());
  } else if (code == 2) {
    if (Ref<Lettering> lettering = c.defaultLetteringAtLocation(point)) c.insertElement(lettering.get());
  } else if (code == 3) {
    c.extendBalloonAtLocation(point);
  } else if (code == 14) {
    if (Ref<Balloon> balloon = c.defaultBalloonWithTypeAtLocation(4, point)) c.insertElement(balloon.get());
  } else if (code >= 10) {
    // A bubble that belongs to no balloon is treated like an empty spot, and a new balloon is
    // made.
    Bubble* bubble = page->bubbleAtPoint(point);
    if (bubble && bubble->balloon()) c.extendBalloonWithType(bubble->balloon(), code - 10);
    else if (Ref<Balloon> balloon = c.defaultBalloonWithTypeAtLocation(code - 10, point)) c.insertElement(balloon.get());
  }
}

// Script entries.

bool ZCKComicView::handleScriptFragment(ZCKScriptFragment& fragment, Point point) {
  // Caption and other entries share the text handler. A known kind counts as handled even if its
  // handler finds no page; an unknown one returns false, which lets performDragOperation() go on
  // to its second round.
  switch (fragment.type()) {
    case ZCKScriptFragment::Panel: handlePanelFragmentDrag(fragment, point); return true;
    case ZCKScriptFragment::Caption:
    case ZCKScriptFragment::Other: handleTextFragmentDrag(fragment, point); return true;
    case ZCKScriptFragment::Balloon: handleBalloonFragmentDrag(fragment, point); return true;
    case ZCKScriptFragment::Lettering: handleLetteringFragmentDrag(fragment, point); return true;
    default: return false;
  }
}

// The fragment is not read: a panel entry makes a default panel at the point and carries over none
// of its text or styles.
void ZCKComicView::handlePanelFragmentDrag(ZCKScriptFragment&, Point point) {
  if (!m_controller) return;
  if (Ref<Panel> panel = m_controller->defaultPanelAtLocation(point)) m_controller->insertElement(panel.get());
  playSound(QStringLiteral("r new frame"));
}

// A drop on a caption replaces its text, and a drop anywhere else makes a new caption. The style
// looked up by name is handed only to a new caption; an existing one receives just the styles
// applied from the fragment.
void ZCKComicView::handleTextFragmentDrag(ZCKScriptFragment& fragment, Point point) {
  Page* page = m_controller ? m_controller->editingPage() : nullptr;
  if (!page) return;
  StyleDef* style = namedStyle(m_controller->comic(), fragment.styleName(), QStringLiteral("Caption"));
  Ref<AttributedString> text = singleLine(fragment.text());
  if (auto* caption = dynamic_cast<Caption*>(page->elementAtPoint(point))) {
    caption->setString(text.get());
    applyStylesInFragment(*caption, fragment);
    // Comes after the text and the styles are set, so that the new string takes up the new styles.
    caption->updateStringFromStyle();
    if (ZCKBaseDocumentViewController* dvc = m_controller->documentViewController()) dvc->selectElement(caption, false);
  } else if (Ref<Caption> made = Caption::captionWithStyleAndAttributedText(style, text.get())) {
    // The caption already has its text, so it must not pass for a fresh one that waits for typing.
    made->setVirgin(false);
    applyStylesInFragment(*made, fragment);
    // The size is settled before the move, and the insertion comes last, so that the controller
    // receives a finished caption.
    made->resizeToFitLayout();
    made->moveToPoint(point);
    m_controller->insertElement(made.get());
  }
  playSound(QStringLiteral("r new text"));
}

// The first text goes into the bubble under the point or into a new balloon; each continuation
// then extends that same balloon. An entry with continuations makes a new balloon even over an
// existing one. With two continuations, one balloon is made and then extended twice.
void ZCKComicView::handleBalloonFragmentDrag(ZCKScriptFragment& fragment, Point point) {
  Page* page = m_controller ? m_controller->editingPage() : nullptr;
  if (!page) return;
  StyleDef* style = namedStyle(m_controller->comic(), fragment.styleName(), QStringLiteral("Balloon"));
  Ref<AttributedString> text = singleLine(fragment.text());
  ZCKBaseDocumentViewController* dvc = m_controller->documentViewController();
  Ref<Balloon> balloon;
  auto* under = dynamic_cast<Balloon*>(page->elementAtPoint(point));
  Bubble* bubble = under && fragment.continuations().empty() ? under->bubbleUnderPoint(point) : nullptr;
  if (bubble) {
    bubble->setString(text.get());
    applyStylesInFragment(*bubble, fragment);
    bubble->updateStringFromStyle();
    // Both branches must leave `balloon` set, as the selection and the continuations below work on
    // it.
    balloon = Ref<Balloon>(under);
  } else {
    balloon = Balloon::balloonWithTypeStyleAndAttributedText(fragment.subtype(), style, text.get());
    if (!balloon) return;
    balloon->moveToPoint(point);
    if (Bubble* primary = balloon->primaryBubble()) {
      primary->updateStringFromStyle();
      balloon->relayoutText();
      balloon->setVirgin(false);
      primary->setVirgin(false);
      applyStylesInFragment(*primary, fragment);
      primary->resizeToFitLayout();
    }
    // Moved a second time because laying out the text and resizing the bubble can shift the
    // balloon from where the first move put it.
    balloon->moveToPoint(point);
    m_controller->insertElement(balloon.get());
  }
  if (window()) window()->makeFirstResponder(this);
  if (dvc) dvc->selectElement(balloon.get(), false);
  for (const Ref<AttributedString>& continuation : fragment.continuations()) {
    m_controller->extendBalloonWithType(balloon.get(), fragment.subtype());
    // The list is fetched again after each extension, and the bubble just added is taken to be its
    // last entry. An empty list ends the loop, since back() needs at least one.
    const std::vector<Bubble*> bubbles = balloon->bubbles();
    if (bubbles.empty()) break;
    Bubble* last = bubbles.back();
    last->setString(singleLine(*continuation).get());
    // It holds its text already: selecting it does not open the text editor.
    last->setVirgin(false);
    last->updateStringFromStyle();
    applyStylesInFragment(*last, fragment);
    // Repeated because the fragment's styles were applied after the first update.
    last->updateStringFromStyle();
  }
  playSound(QStringLiteral("Inflate"));
}

// Makes one lettering for each line of the text, each placed further along y than the one before.
// A single line dropped on a lettering replaces that lettering's text instead, and its style is
// left alone.
void ZCKComicView::handleLetteringFragmentDrag(ZCKScriptFragment& fragment, Point point) {
  Page* page = m_controller ? m_controller->editingPage() : nullptr;
  if (!page) return;
  // The pair of carriage return and line feed stands first in the pattern so that it counts as one
  // break; tried singly, the two would give an empty line between every two lines.
  const QStringList lines = fragment.text().string().split(QRegularExpression(QStringLiteral("\r\n|[\r\n\u2028\u2029]")));
  if (lines.size() == 1)
    if (auto* lettering = dynamic_cast<Lettering*>(page->elementAtPoint(point))) {
      lettering->setString(lines.front());
      return;
    }
  StyleDef* style = namedStyle(m_controller->comic(), fragment.styleName(), QStringLiteral("Lettering"));
  Point at = point;
  for (const QString& line : lines) {
    // Empty lines are skipped without moving `at`, so they leave no gap. An empty text splits into
    // one empty line and makes no lettering.
    if (line.isEmpty()) continue;
    Ref<Lettering> lettering = Lettering::letteringWithStyleAndText(style, line);
    if (!lettering) continue;
    lettering->setVirgin(false);
    lettering->changeString(line);
    lettering->moveToPoint(at);
    m_controller->insertElement(lettering.get());
    // The step follows the height of the lettering just inserted, so larger type is spaced wider:
    // a height of 40 moves the next line by 44.
    at.y += 1.1 * lettering->size().height;
  }
}

// Stamps and shapes.

bool ZCKComicView::handleStampFragment(const QString& name, Point point) {
  // Without a controller, or when it makes no stamp for the name, the drop is refused and the page
  // stays as it is.
  Ref<Stamp> stamp = m_controller ? m_controller->defaultStampWithNameAtLocation(name, point) : nullptr;
  if (!stamp) return false;
  m_controller->insertElement(stamp.get());
  return true;
}

// `type` is read in two ways. For a line, 0 sets an end point on the right and 1 sets one on both
// ends; otherwise 0 to 9 is the type of the shape. Other values are refused before anything is
// made, as the numbers come from the pasteboard.
bool ZCKComicView::handleShapeFragment(int type, int count, bool isLine, Point point) {
  if (!m_controller) return false;
  Ref<Shape> shape;
  if (isLine) {
    if (type != 0 && type != 1) return false;
    shape = m_controller->defaultLineShapeAtLocation(point);
    if (!shape) return false;
    if (type == 1) shape->setValueForKey(Value(3), StyleStrokeLeftEndPoint);
    shape->setValueForKey(Value(3), StyleStrokeRightEndPoint);
  } else {
    if (type < 0 || type >= 10) return false;
    shape = m_controller->defaultShapeWithTypeAtLocation(type, point);
    if (!shape) return false;
    // A count of -1 keeps the count the new shape came with. For types other than star and polygon
    // the count is ignored.
    if ((type == Shape::Star || type == Shape::Polygon) && count != -1) shape->setCount(count);
  }
  m_controller->insertElement(shape.get());
  return true;
}

// Styles.

bool ZCKComicView::handleStyleDragFromPasteboard(Pasteboard& pasteboard, Point point) {
  Page* page = m_controller ? m_controller->editingPage() : nullptr;
  ZCKBaseDocumentViewController* dvc = m_controller ? m_controller->documentViewController() : nullptr;
  // The style goes to the element under the point, not to the selection; where there is no element
  // the drop is refused.
  Element* element = page ? page->elementAtPoint(point) : nullptr;
  if (!dvc || !element) return false;
  // The bytes are passed on as they came; applyStyleDataToElement() reads them, and its answer
  // becomes the result of the drop.
  return dvc->applyStyleDataToElement(pasteboard.dataForType(ZCKStyleDataPboardType), element);
}

}  // namespace vg
