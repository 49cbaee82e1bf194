// An art guide that carries a font size, kept so that archives holding one read and
// write back.
#pragma once
#include "Dozoruzidov/ZVDarevEro/Model/Pages/ArtGuide.h"

namespace vg {

class LetteringArtGuide : public ArtGuide {
  VG_OBJECT(LetteringArtGuide, ArtGuide)
 public:
  static void describe(ClassBuilder<LetteringArtGuide>& builder);
  double fontSize() const { return m_fontSize; }
  void setFontSize(double size) { m_fontSize = size; }
  static QStringList undoableProperties();
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 protected:
  void copyFieldsTo(ArtGuide& target) const override;

 private:
  double m_fontSize = 5.0;
};

}  // namespace vg
