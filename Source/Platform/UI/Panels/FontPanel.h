// The shared font panel: the installed families (fontconfig) and the faces of the
// chosen one, a size field with a list of common sizes, and Bigger and Smaller. Each
// choice sends "changeFont:" down the responder chain with the panel as sender; the
// receiver asks the panel to convert each of its fonts (convertFont) after looking at
// the current action (a size step, or a change made in the panel).
#pragma once
#include "Platform/UI/Windows/Panel.h"

namespace vg {

class Button;
class Font;
class FontPanelList;
class TextField;

// The font manager's actions, with their numbers.
enum class FontAction { NoFontChange = 0, ViaPanel = 1, AddTrait = 2, SizeUp = 3, SizeDown = 4, RemoveTrait = 7 };

// What the first responder answers to say which parts of the panel apply (face 1, size 2).
class FontPanelValidation {
 public:
  virtual ~FontPanelValidation() = default;
  virtual unsigned validModesForFontPanel() const = 0;
};
constexpr unsigned FontPanelFaceModeMask = 1;
constexpr unsigned FontPanelSizeModeMask = 2;
constexpr unsigned FontPanelStandardModesMask = 0xFFFF;

class FontPanel : public PanelWindow {
  VG_OBJECT(FontPanel, PanelWindow)

 public:
  FontPanel();
  ~FontPanel() override;
  // The one panel, made on first use and kept for the run.
  static FontPanel& shared();
  static bool sharedFontPanelExists();

  // The font the panel shows (the selection's), without sending anything.
  Font* panelFont() const { return m_font.get(); }
  void setPanelFont(Font* font, bool isMultiple = false);

  FontAction currentFontAction() const { return m_action; }
  // The font converted by the current action: one point bigger or smaller for the size
  // steps; the family, face or size chosen in the panel otherwise; the font itself
  // when nothing applies.
  Ref<Font> convertFont(const Font& font) const;

  // What the user does in the panel; each sends "changeFont:".
  void userChoseFamily(const QString& family);
  void userChoseFace(const QString& styleName);
  void userChoseSize(double size);
  void modifyFontSizeUp(Object* sender);
  void modifyFontSizeDown(Object* sender);

  QStringList families() const;
  QStringList facesOfSelectedFamily() const;
  const QString& selectedFamily() const { return m_family; }
  const QString& selectedFace() const { return m_face; }
  double selectedSize() const { return m_size; }
  TextField* sizeField() const { return m_sizeField.get(); }
  Button* biggerButton() const { return m_bigger.get(); }
  Button* smallerButton() const { return m_smaller.get(); }
  bool sizeFieldIsMarked() const { return m_sizeMarked; }
  // Asks the key or main window's first responder which parts apply.
  void updateEnabledModes();

  static void describe(ClassBuilder<FontPanel>& b);

 private:
  void build();
  void placeOnScreen();
  void send(FontAction action);
  void showFaces();
  void sizeEdited(const QString& text);

  Ref<Font> m_font;
  QString m_family, m_face;
  double m_size = 12;
  bool m_multiple = false;
  FontAction m_action = FontAction::NoFontChange;
  enum Changed : unsigned { FamilyChanged = 1, FaceChanged = 2, SizeChanged = 4 };
  unsigned m_changed = 0;
  bool m_sizeMarked = false;
  Ref<FontPanelList> m_familyList, m_faceList, m_sizeList;
  Ref<TextField> m_sizeField;
  Ref<Button> m_bigger, m_smaller;
};

}  // namespace vg
