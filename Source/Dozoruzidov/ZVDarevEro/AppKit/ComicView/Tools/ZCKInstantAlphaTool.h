// The instant alpha tool: the user presses on a colour of an image element's picture
// and drags away; the farther the drag, the more of the similar colours around the
// press become transparent, shown in red while the drag lasts. Each drag is one
// transaction of the image layer's instant-alpha processor, stored on release as the
// element's edited picture; the next drag goes on from it.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKTool.h"

namespace vg {

class Event;
class Image;
class Notification;
class Window;
class ZCKComicViewController;
class ZVGPUImage;
class ZVImage;
class ZVInstantAlphaProcessor;

class ZCKInstantAlphaTool : public ZCKCoreGraphicsTool {
  VG_OBJECT(ZCKInstantAlphaTool, ZCKCoreGraphicsTool)

 public:
  ZCKInstantAlphaTool();
  Image* image() const { return m_image.get(); }
  bool processing() const { return m_processing; }
  ZVInstantAlphaProcessor* processor() const { return m_processor.get(); }
  Size imageSize() const { return m_imageSize; }

  // Binds the tool to the last selected image and makes the processor of its picture
  // (the edited one when there is one).
  void willBeSelected() override;
  // Canvas points. A press answers whether it is on the picture.
  bool hit(Point point) override;
  void beginProcessing();
  // 300 points of drag make a tolerance of 1.
  bool drag(Point point) override;
  // Commits the stroke and stores the picture as the element's edited one.
  void endDrag(Point point);
  // Drops the stroke under way; the element keeps its picture.
  void cancelProcessing();
  // The square around the press (element coordinates) whose side is twice the drag.
  Rect editedCircleFrame() const;
  Rect extent() const override;
  void drawRect(const Rect& rect) override;
  void drawImage();
  void drawCircle();

 protected:
  Page* imagePage() const;
  // The processor's output at about the size it shows on the canvas (a 12-megapixel
  // picture is drawn from a few hundred thousand pixels), made again when it changes.
  Ref<ZVImage> preview(Size pixels);

  Ref<Image> m_image;
  Size m_imageSize;
  Ref<ZVInstantAlphaProcessor> m_processor;
  bool m_processing = false;
  Ref<ZVGPUImage> m_previewSource;
  Ref<ZVImage> m_preview;
  Size m_previewSize;
};

// On the canvas: presses and drags in a tracking loop, Return or Enter or a press off
// the picture end the tool, and a small palette says what to do.
class ZCKInstantAlphaAppKitTool : public ZCKInstantAlphaTool, public ZCKToolAppKitInterface {
  VG_OBJECT(ZCKInstantAlphaAppKitTool, ZCKInstantAlphaTool)

 public:
  static Ref<ZCKInstantAlphaAppKitTool> create(ZCKComicViewController* controller);
  ~ZCKInstantAlphaAppKitTool() override;
  void initWithComicViewController(ZCKComicViewController* controller);
  ZCKComicViewController* comicViewController() const { return m_comicViewController; }

  void mouseDown(Event& event) override;
  void keyDown(Event& event) override;
  // The canvas's own cursors stay.
  void resetCursorRects() override {}
  void willBeSelected() override;
  void willBeDeselected() override;

  // The info palette.
  Window* infoWindow() const { return m_infoWindow.get(); }
  void setInfoWindow(Window* window);
  void closeInfoWindow(Object* sender);
  void windowDidBecomeMain(const Notification& notification);
  void windowDidResignMain(const Notification& notification);

  template <class B> static void describe(B& b) { b.action("closeInfoWindow:", &ZCKInstantAlphaAppKitTool::closeInfoWindow); }

 private:
  void showInfo();
  void hideInfo();

  ZCKComicViewController* m_comicViewController = nullptr;
  Ref<Window> m_infoWindow;
  bool m_observingWindow = false;
};

}  // namespace vg
