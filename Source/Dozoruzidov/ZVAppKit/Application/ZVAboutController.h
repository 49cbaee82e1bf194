// The about box: the program's name, copyright line and version on a plain panel, the
// texts asked of its data source. One shared controller, made on first use.
#pragma once
#include <optional>

#include "Dozoruzidov/ZVAppKit/Colors/ZVSolidColorView.h"
#include "Platform/UI/Controls/ImageView.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Controllers/WindowController.h"

namespace vg {

class ImageView;
class RasterImage;
class TextField;
class ZVAboutController;
class ZVSolidColorView;

class ZVAboutControllerDataSource {
 public:
  virtual ~ZVAboutControllerDataSource() = default;
  virtual QString appNameForAboutController(ZVAboutController&) { return {}; }
  virtual QString copyrightTextForAboutController(ZVAboutController&) { return {}; }
  virtual Ref<RasterImage> iconForAboutController(ZVAboutController&);
};

class ZVAboutController : public WindowController {
  VG_OBJECT(ZVAboutController, WindowController)

 public:
  ZVAboutController() = default;
  static ZVAboutController& sharedAboutController();

  QString windowNibName() const { return QStringLiteral("ZVAbout"); }
  void loadWindow() override;
  void windowDidLoad() override;
  // Fills the fields from the data source and shows the window.
  void showWindow(Object* sender = nullptr);

  // Held weakly; an object that answers the questions above.
  ZVAboutControllerDataSource* dataSource() const { return dynamic_cast<ZVAboutControllerDataSource*>(m_dataSource.lock().get()); }
  void setDataSource(Object* source) { m_dataSource = WeakRef<Object>(source); }

  TextField* appNameField() const { return m_appNameField.lock().get(); }
  TextField* copyrightField() const { return m_copyrightField.lock().get(); }
  TextField* versionField() const { return m_versionField.lock().get(); }
  ImageView* iconView() const { return m_iconView.lock().get(); }
  ZVSolidColorView* colorView() const { return m_colorView.lock().get(); }
  ZVSolidColorView* buttonView() const { return m_buttonView.lock().get(); }
  void setOutlets(TextField* name, TextField* copyright, TextField* version, ImageView* icon, ZVSolidColorView* color,
                  ZVSolidColorView* buttons);

 private:
  void fillFields();
  WeakRef<TextField> m_appNameField, m_copyrightField, m_versionField;
  WeakRef<ImageView> m_iconView;
  WeakRef<ZVSolidColorView> m_colorView, m_buttonView;
  WeakRef<Object> m_dataSource;
};

}  // namespace vg
