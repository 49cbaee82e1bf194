/*
 * Loads pictures on demand: one node turns a stored path into an image, the other lists a folder
 * and picks a file by the integer input "inputIndex". Setting a path discards the cached image,
 * and the next valueForOutput loads a new one and keeps it for later reads. Archives hold the
 * path, not the pixels, so a decoded node shows what the resources contain at that time.
 */
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKImageGeneratorNodes.h"

#include <QDir>
#include <QFileInfo>

#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKResourceFiles.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Imaging/FilterImage.h"
#include "Platform/Imaging/FilterKeys.h"

namespace vg {

VG_DEFINE_CLASS(ZGKCIImageGeneratorNode)
VG_DEFINE_CLASS(ZGKImageFolderGeneratorNode)

ZGKCIImageGeneratorNode::ZGKCIImageGeneratorNode() = default;
ZGKCIImageGeneratorNode::~ZGKCIImageGeneratorNode() = default;

Ref<ZGKCIImageGeneratorNode> ZGKCIImageGeneratorNode::createWithContentOfFileAtPath(const QString& path) {
  auto node = make<ZGKCIImageGeneratorNode>();
  // The stored value is the path string although the output's type is Image; valueForOutput makes
  // the image from it.
  node->initWithValueType(ZGKValueTypeImage, path, kCIOutputImageKey);
  return node;
}

void ZGKCIImageGeneratorNode::setPath(const QString& path) { setValue(path); }

void ZGKCIImageGeneratorNode::setValue(const Value& value) {
  ZGKConstantGeneratorNode::setValue(value);
  // The cached image belongs to the previous path; clearing it makes the next valueForOutput load
  // again.
  m_image = nullptr;
}

void ZGKCIImageGeneratorNode::loadImage() { m_image = ZGKImageWithContentsOfFile(ZGKResourceFilePath(path())); }

Value ZGKCIImageGeneratorNode::valueForOutput(ZGKOutput&) {
  if (!m_image) loadImage();
  return Value(m_image);
}

Ref<Object> ZGKCIImageGeneratorNode::initWithCoder(Coder& coder) {
  decodeNodeKeys(coder);
  // The archived value is a path, so it is read as a string instead of being converted by the
  // output's type as the base class does.
  if (coder.containsValueForKey(QStringLiteral("value"))) setPath(coder.decodeObjectForKey(QStringLiteral("value")).string());
  return Ref<Object>(this);
}

ZGKImageFolderGeneratorNode::ZGKImageFolderGeneratorNode() = default;
ZGKImageFolderGeneratorNode::~ZGKImageFolderGeneratorNode() = default;

Ref<ZGKImageFolderGeneratorNode> ZGKImageFolderGeneratorNode::createWithContentOfFolderAtPath(const QString& path) {
  auto node = make<ZGKImageFolderGeneratorNode>();
  // Neither the input nor the output exists yet, so this scan sends no notice and cannot set the
  // index range; that is done below from the list it filled.
  node->setPath(path);
  ZGKInput* index = node->addInput(QStringLiteral("inputIndex"), ZGKValueTypeInteger);
  index->setMinValue(0);
  index->setMaxValue(Value::unsignedNumber(uint64_t(node->m_content.size()) - 1, 'Q'));
  node->addOutput(kCIOutputImageKey, ZGKValueTypeImage);
  return node;
}

void ZGKImageFolderGeneratorNode::setPath(const QString& path) {
  // The same path is not scanned twice; calling loadContent directly rescans it.
  if (path == m_path && m_contentLoaded) return;
  Ref<ZGKOutput> output(firstOutput());
  if (output) output->valueWillChange();
  // UINT64_MAX lies beyond the end of the list, so it stands for no file chosen yet.
  m_currentIndex = UINT64_MAX;
  m_content.clear();
  m_contentLoaded = false;
  m_image = nullptr;
  m_path = path;
  loadContent();
  if (output) output->valueDidChange();
}

void ZGKImageFolderGeneratorNode::loadContent() {
  m_content.clear();
  // Set before the folder is checked, so a missing folder counts as loaded with an empty list and
  // loadImage does not scan again.
  m_contentLoaded = true;
  const QString folder = ZGKResourceFilePath(m_path);
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
    const QDir dir(folder);
    // Plain files of this folder only, hidden ones included, sorted by name. The order matters
    // because the index is a position in this list, so adding a file can shift later ones.
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
      if (ZGKIsImageFileName(entry.fileName())) m_content << entry.fileName();
  }
  if (ZGKInput* index = inputWithName(QStringLiteral("inputIndex")))
    index->setMaxValue(Value::unsignedNumber(uint64_t(m_content.size()) - 1, 'Q'));
}

void ZGKImageFolderGeneratorNode::loadImage() {
  if (!m_contentLoaded) loadContent();
  // An index past the end leaves m_image null, and the output then carries no image.
  if (m_currentIndex < uint64_t(m_content.size()))
    m_image = ZGKImageWithContentsOfFile(ZGKResourceFilePath(m_path + u'/' + m_content[qsizetype(m_currentIndex)]));
}

Value ZGKImageFolderGeneratorNode::valueForOutput(ZGKOutput&) {
  ZGKInput* input = inputWithName(QStringLiteral("inputIndex"));
  // A negative index wraps to a huge unsigned number, -1 to UINT64_MAX, and so fails the range
  // check in loadImage.
  const uint64_t index = uint64_t(int64_t(input ? input->value().toInt() : 0));
  if (index != m_currentIndex) {
    m_currentIndex = index;
    m_image = nullptr;
  }
  if (!m_image) loadImage();
  return Value(m_image);
}

QString ZGKImageFolderGeneratorNode::displayName() const {
  return name().isEmpty() ? QFileInfo(m_path).fileName() : name();
}

void ZGKImageFolderGeneratorNode::encodeWithCoder(Coder& coder) const {
  coder.encodeObjectForKey(m_path, QStringLiteral("path"));
  encodeNodeKeys(coder);
}

Ref<Object> ZGKImageFolderGeneratorNode::initWithCoder(Coder& coder) {
  decodeNodeKeys(coder);
  // The file list is not archived; setPath scans the folder afresh.
  if (coder.containsValueForKey(QStringLiteral("path"))) setPath(coder.decodeObjectForKey(QStringLiteral("path")).string());
  return Ref<Object>(this);
}

}  // namespace vg
