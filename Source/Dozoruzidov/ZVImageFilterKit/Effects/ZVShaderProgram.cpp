/*
 * Models a shader program and its GL state in memory. The constructor preprocesses both texts,
 * then scans what is left for uniform declarations; a name's place in that list is its location.
 * Uploads are stored under that location and counted, so callers can read back the latest values
 * and how often they were sent.
 */
#include "Dozoruzidov/ZVImageFilterKit/Effects/ZVShaderProgram.h"

#include <QRegularExpression>

namespace vg {

ZVGLState& ZVGLState::current() {
  thread_local ZVGLState state;
  return state;
}

bool ZVShaderProgram::checkCompiles(const QString& text, QString* error) {
  static const QRegularExpression main(QStringLiteral("\\bvoid\\s+main\\s*\\("));
  if (main.match(text).hasMatch()) return true;
  if (error) *error = QStringLiteral("no main function");
  return false;
}

QString ZVShaderProgram::preprocess(const QString& text, QStringList* definesOut) {
  QStringList defines;
  QStringList kept;
  // One entry per open conditional: whether its current branch is active.
  std::vector<bool> active;
  // Whether a branch of each open conditional has already been selected. It is pushed and popped
  // in step with active, so #else can pick the opposite of the first test.
  std::vector<bool> taken;
  auto isActive = [&] {
    for (bool a : active)
      if (!a) return false;
    return true;
  };
  for (const QString& line : text.split(u'\n')) {
    const QString trimmed = line.trimmed();
    const QStringList words = trimmed.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    const QString directive = words.isEmpty() ? QString() : words.first();
    if (directive == QStringLiteral("#ifdef") || directive == QStringLiteral("#ifndef")) {
      bool defined = words.size() > 1 && defines.contains(words[1]);
      bool condition = directive == QStringLiteral("#ifdef") ? defined : !defined;
      // The condition is pushed even inside an inactive branch, so that the matching #endif has
      // its own entry to pop; isActive still needs every enclosing entry to be true.
      active.push_back(condition);
      taken.push_back(condition);
    } else if (directive == QStringLiteral("#else") && !active.empty()) {
      active.back() = !taken.back();
      taken.back() = true;
    } else if (directive == QStringLiteral("#endif") && !active.empty()) {
      active.pop_back();
      taken.pop_back();
    } else if (isActive()) {
      // A define counts only on a kept line and only for the conditionals after it; A=1 is
      // recorded as A.
      if (directive == QStringLiteral("#define") && words.size() > 1) defines << words[1].section(u'=', 0, 0);
      kept << line;
    }
  }
  if (definesOut) *definesOut = defines;
  return kept.join(u'\n');
}

ZVShaderProgram::ZVShaderProgram(uint32_t name, const QString& vertexText, const QString& pixelText) : m_name(name) {
  QStringList vertexDefines;
  const QString vertex = preprocess(vertexText, &vertexDefines);
  // The vertex text's defines are dropped: defines() and isDefined() answer for the pixel text
  // alone, and neither text sees the other's defines.
  const QString pixel = preprocess(pixelText, &m_defines);
  static const QRegularExpression uniform(
      QStringLiteral("^\\s*uniform\\s+(?:\\w+\\s+)*(\\w+)\\s+(\\w+)\\s*(?:\\[\\s*\\d+\\s*\\])?\\s*;"),
      QRegularExpression::MultilineOption);
  for (const QString& text : {vertex, pixel}) {
    auto it = uniform.globalMatch(text);
    while (it.hasNext()) {
      const QString name = it.next().captured(2);
      // A uniform declared in both texts gets one location. With u_a in the vertex text and u_a,
      // u_b in the pixel text, the locations are 0 and 1.
      if (!m_uniforms.contains(name)) m_uniforms << name;
    }
  }
}

int ZVShaderProgram::uniformLocation(const QString& name) const { return int(m_uniforms.indexOf(name)); }

int ZVShaderProgram::attributeLocation(const QString& name) const {
  auto it = m_attributeLocations.find(name);
  return it == m_attributeLocations.end() ? -1 : it->second;
}

void ZVShaderProgram::uploadFloats(int location, std::vector<float> values) {
  if (location < 0) return;
  m_floats[location] = std::move(values);
  ++m_uploads;
  ++m_uploadsPerLocation[location];
}

void ZVShaderProgram::uploadInts(int location, std::vector<int> values) {
  if (location < 0) return;
  m_ints[location] = std::move(values);
  ++m_uploads;
  ++m_uploadsPerLocation[location];
}

const std::vector<float>* ZVShaderProgram::floats(int location) const {
  auto it = m_floats.find(location);
  return it == m_floats.end() ? nullptr : &it->second;
}

const std::vector<int>* ZVShaderProgram::ints(int location) const {
  auto it = m_ints.find(location);
  return it == m_ints.end() ? nullptr : &it->second;
}

int ZVShaderProgram::uploadCountFor(const QString& name) const {
  // An undeclared name looks up -1, a key the upload methods never record, and so gives 0.
  auto it = m_uploadsPerLocation.find(uniformLocation(name));
  return it == m_uploadsPerLocation.end() ? 0 : it->second;
}

}  // namespace vg
