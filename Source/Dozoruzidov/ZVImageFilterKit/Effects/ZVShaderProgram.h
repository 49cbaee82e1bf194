// The stand-in for OpenGL programs and state. A program is "compiled" from its
// preprocessed texts: the preprocessor keeps the lines of the branches its defines
// select, the uniforms and attributes declared there get locations, and uploads are
// stored per location. The per-thread GL state records blending, the program in use
// and texture units.
#pragma once
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace vg {

class ZVShaderProgram {
 public:
  // False with the error text when a text has no "main" function.
  static bool checkCompiles(const QString& text, QString* error);
  // The text with preprocessor branches resolved; `defines` receives every name defined.
  static QString preprocess(const QString& text, QStringList* defines);

  ZVShaderProgram(uint32_t name, const QString& vertexText, const QString& pixelText);
  uint32_t name() const { return m_name; }
  const QStringList& defines() const { return m_defines; }
  bool isDefined(const QString& name) const { return m_defines.contains(name); }
  // The uniform's location; -1 when the program does not declare it.
  int uniformLocation(const QString& name) const;
  const QStringList& uniforms() const { return m_uniforms; }
  void bindAttributeLocation(const QString& name, int location) { m_attributeLocations[name] = location; }
  int attributeLocation(const QString& name) const;

  void uploadFloats(int location, std::vector<float> values);
  void uploadInts(int location, std::vector<int> values);
  const std::vector<float>* floats(int location) const;
  const std::vector<int>* ints(int location) const;
  int uploadCount() const { return m_uploads; }
  int uploadCountFor(const QString& name) const;

 private:
  uint32_t m_name;
  QStringList m_defines;
  QStringList m_uniforms;
  std::map<QString, int> m_attributeLocations;
  std::map<int, std::vector<float>> m_floats;
  std::map<int, std::vector<int>> m_ints;
  std::map<int, int> m_uploadsPerLocation;
  int m_uploads = 0;
};

// GL state of the calling thread (blending, program in use, texture units).
struct ZVGLState {
  bool blendingEnabled = false;
  int sourceFactor = 1;       // GL_ONE
  int destinationFactor = 0;  // GL_ZERO
  const ZVShaderProgram* program = nullptr;
  int activeTextureUnit = 0;
  std::map<int, uint32_t> boundTextures;
  static ZVGLState& current();
};

// GL blend factor values used by the effects.
enum : int { ZVGLZero = 0, ZVGLOne = 1, ZVGLOneMinusSourceAlpha = 0x0303 };

}  // namespace vg
