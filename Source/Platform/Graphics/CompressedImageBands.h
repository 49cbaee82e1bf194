// A large picture handed to a vector target (PDF) in bands of rows, each kept deflated
// until the writer asks for its pixels as it ends the page and dropped again once
// written: the writer never holds the whole picture nor a copy of it, and the decoded
// picture can go as soon as it has been painted.
#pragma once
#include <QImage>
#include <memory>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_pattern cairo_pattern_t;
typedef struct _cairo_matrix cairo_matrix_t;
typedef struct _cairo_surface cairo_surface_t;

namespace vg {

// Below this many decoded bytes a picture is handed over whole.
constexpr size_t MinBytesForCompressedBands = size_t(48) << 20;

class CompressedImageBands {
 public:
  // The picture's rows (premultiplied ARGB, opaque RGB or grey) deflated in bands of
  // about `bandBytes` each; none when that fails.
  static std::unique_ptr<CompressedImageBands> create(const QImage& pixels, size_t bandBytes = size_t(8) << 20);
  ~CompressedImageBands();

  // One pattern per band, in the picture's pixel space shifted to the band's rows:
  // `userToPicture` maps user space to the whole picture's pixels. The surface they are
  // drawn on keeps the bands they show until it is destroyed; the caller destroys the
  // patterns.
  std::vector<cairo_pattern_t*> createPatterns(const cairo_matrix_t& userToPicture, cairo_surface_t* target) const;
  size_t compressedBytes() const;
  int bandCount() const { return int(m_bands.size()); }

  struct Band;

 private:
  CompressedImageBands() = default;
  std::vector<std::shared_ptr<Band>> m_bands;
  int m_width = 0;
  bool m_opaque = true;
};

}  // namespace vg
