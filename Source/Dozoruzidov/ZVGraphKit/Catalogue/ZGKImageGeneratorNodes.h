// Image sources: one image file, or the images of a folder chosen by index. Both read
// only the application's resources (ZGKResourceFiles.h).
#pragma once
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKConstantGeneratorNode.h"

namespace vg {

// Only declared here; the constructors and destructors of both classes are defined in the .cpp,
// where the full type is included.
class FilterImage;

// Reuses the base class's value to hold a path, and with it the base's archiving and change
// notices, while the output delivers the image loaded from that path.
class ZGKCIImageGeneratorNode : public ZGKConstantGeneratorNode {
  VG_OBJECT(ZGKCIImageGeneratorNode, ZGKConstantGeneratorNode)
 public:
  ZGKCIImageGeneratorNode();
  ~ZGKCIImageGeneratorNode() override;
  static Ref<ZGKCIImageGeneratorNode> createWithContentOfFileAtPath(const QString& path);
  static Ref<ZGKCIImageGeneratorNode> defaultNode() { return createWithContentOfFileAtPath(QString()); }
  template <class B> static void describe(B& b);

  QString path() const { return m_value.string(); }
  void setPath(const QString& path);
  // Path changes also end up here, through setPath, so this is the one place that has to drop the
  // cached image.
  void setValue(const Value& value) override;
  // Loads the image once; a failed load is tried again at the next read.
  void loadImage();
  Value valueForOutput(ZGKOutput& output) override;
  QStringList nodeProperties() const override { return {QStringLiteral("name"), QStringLiteral("path")}; }
  Ref<Object> initWithCoder(Coder& coder) override;

 private:
  // Null until the first read, after a path change, or when loading failed.
  Ref<FilterImage> m_image;
};

// Derives from ZGKNode directly because it keeps two things apart: the folder path, which is
// archived, and the chosen index, which comes from an input.
class ZGKImageFolderGeneratorNode : public ZGKNode {
  VG_OBJECT(ZGKImageFolderGeneratorNode, ZGKNode)
 public:
  ZGKImageFolderGeneratorNode();
  ~ZGKImageFolderGeneratorNode() override;
  static Ref<ZGKImageFolderGeneratorNode> createWithContentOfFolderAtPath(const QString& path);
  static Ref<ZGKImageFolderGeneratorNode> defaultNode() { return createWithContentOfFolderAtPath(QStringLiteral("Pictures")); }
  template <class B> static void describe(B& b);

  const QString& path() const { return m_path; }
  void setPath(const QString& path);
  // Fills the file list from m_path and fits the input's maximum to it, without telling the
  // output; setPath wraps it in the change notices.
  void loadContent();
  // Scans the folder first if that has not happened, then loads the file at m_currentIndex.
  void loadImage();
  const QStringList& currentContent() const { return m_content; }
  Value valueForOutput(ZGKOutput& output) override;
  QString displayName() const override;
  QStringList nodeProperties() const override { return {QStringLiteral("name"), QStringLiteral("path")}; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 private:
  QString m_path;
  // Index that m_image belongs to; valueForOutput compares it with the input to see whether the
  // image is stale.
  uint64_t m_currentIndex = UINT64_MAX;
  // File names without their folder; loadImage puts m_path in front.
  QStringList m_content;
  bool m_contentLoaded = false;
  Ref<FilterImage> m_image;
};

template <class B>
void ZGKCIImageGeneratorNode::describe(B& b) {
  // Registers the property for this exact class; with a subclass's builder the body is compiled
  // away.
  if constexpr (std::is_same_v<B, ClassBuilder<ZGKCIImageGeneratorNode>>)
    b.property("path", &ZGKCIImageGeneratorNode::path, &ZGKCIImageGeneratorNode::setPath);
}

template <class B>
void ZGKImageFolderGeneratorNode::describe(B& b) {
  if constexpr (std::is_same_v<B, ClassBuilder<ZGKImageFolderGeneratorNode>>)
    b.property("path", &ZGKImageFolderGeneratorNode::path, &ZGKImageFolderGeneratorNode::setPath);
}

}  // namespace vg
