/*
 * Renders an image recipe node into a new float buffer, or a run of colour kernels in one pass.
 * renderNode settles the output format and whether the buffer must start cleared, then hands it to
 * the renderer for the node's kind, which fills it in parallel bands. These steps depend on each
 * other: a buffer made without clearing can hold old pixels, so writesEveryPixel may answer true
 * just where the renderer fills the whole rect. Colours are premultiplied, and a missing input
 * counts as clear. Bands write separate parts of the output and keep their own scratch rows.
 */
#include "Platform/Imaging/NodeRendering.h"
#include "Platform/Imaging/PixelConversions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/Imaging/ParallelBands.h"

namespace vg {

namespace {

// Writes every pixel of `band` in `dst`: the part of `src` inside `band` and `clip` copied
// into the same rows, grey to grey or anything to RGBA (grey read as opaque grey), the rest
// cleared.
void copyRows(const PixelBuffer* src, PixelBuffer& dst, const PixelRect& band, const PixelRect& clip) {
  // A null source gives an empty common rect, so clearOutside zeroes the whole band and nothing is
  // copied.
  const PixelRect common = src ? intersect(intersect(band, clip), src->rect()) : PixelRect{};
  dst.clearOutside(band, common);
  if (common.isEmpty()) return;
  const int channels = dst.channels();
  for (int y = common.y; y < common.maxY(); ++y) {
    float* d = dst.row(y) + size_t(common.x - dst.rect().x) * size_t(channels);
    // Differing formats must mean a grey source and an RGBA destination: readRGBARow writes four
    // floats a pixel and would overrun a grey row. outputFormatOf keeps to this by choosing grey
    // just for grey inputs.
    if (src->format() == dst.format())
      std::memcpy(d, src->row(y) + size_t(common.x - src->rect().x) * size_t(channels),
                  size_t(common.width) * size_t(channels) * sizeof(float));
    else
      src->readRGBARow(common.x, y, common.width, d);
  }
}

void copyRows(const PixelBuffer* src, PixelBuffer& dst, const PixelRect& band) { copyRows(src, dst, band, band); }

void renderConstant(const ImageNode& node, PixelBuffer& out) {
  forEachBand(out.rect(), [&](const PixelRect& band) {
    for (int y = band.y; y < band.maxY(); ++y) {
      // Bands here are split by rows and span the full width, so the row pointer needs no column
      // offset. The output is RGBA for this kind of node.
      float* d = out.row(y);
      for (int x = 0; x < band.width; ++x) std::memcpy(d + 4 * x, node.color, sizeof node.color);
    }
  });
}

void renderClamp(const ImageNode& node, const PixelBuffer* in, PixelBuffer& out) {
  // This return and the one for an empty overlap leave the buffer untouched. writesEveryPixel
  // answers false in the same two cases, so the buffer was cleared at creation.
  if (!in) return;
  const PixelRect& c = intersect(node.rect, in->rect());
  if (c.isEmpty()) return;
  const size_t channels = size_t(out.channels());
  forEachBand(out.rect(), [&](const PixelRect& band) {
    // An empty vector marks matching formats, where rows are read in place. Otherwise each source
    // row is expanded from grey to RGBA first.
    std::vector<float> expanded(in->format() == out.format() ? 0 : size_t(c.width) * 4);
    for (int y = band.y; y < band.maxY(); ++y) {
      // Rows above or below the clamped rect repeat its nearest edge row.
      const int sy = std::clamp(y, c.y, c.maxY() - 1);
      const float* s = expanded.data();  // pixel c.x of row sy
      if (expanded.empty())
        s = in->row(sy) + size_t(c.x - in->rect().x) * channels;
      else
        in->readRGBARow(c.x, sy, c.width, expanded.data());
      float* d = out.row(y) + size_t(band.x - out.rect().x) * channels;
      for (int x = band.x; x < band.maxX(); ++x, d += channels) {
        // Columns outside repeat the edge pixel. With c.x = 10 and width 5, x = 20 clamps to 14
        // and gives index 4, while x = 3 clamps to 10 and gives index 0.
        const size_t sx = size_t(std::clamp(x, c.x, c.maxX() - 1) - c.x);
        std::memcpy(d, s + sx * channels, channels * sizeof(float));
      }
    }
  });
}

void renderComposite(const PixelBuffer* fg, const PixelBuffer* bg, PixelBuffer& out) {
  forEachBand(out.rect(), [&](const PixelRect& band) {
    // The background goes down first, cleared where it has no pixels, so the blend below can read
    // it back from the output.
    copyRows(bg, out, band);
    if (!fg) return;
    const PixelRect common = intersect(band, fg->rect());
    std::vector<float> expanded(fg->format() == PixelFormat::RGBAf ? 0 : size_t(std::max(common.width, 0)) * 4);
    for (int y = common.y; y < common.maxY(); ++y) {
      const float* s = expanded.data();
      if (expanded.empty())
        s = fg->row(y) + size_t(common.x - fg->rect().x) * 4;
      else
        fg->readRGBARow(common.x, y, common.width, expanded.data());
      float* d = out.row(y) + size_t(common.x - out.rect().x) * 4;
      for (int x = 0; x < common.width; ++x, s += 4, d += 4) {
        // Source-over for premultiplied colour: the foreground is added whole and the background
        // scaled by what the foreground leaves uncovered. Foreground red 0.25 at alpha 0.25 over
        // background red 0.8 gives 0.25 + 0.8 * 0.75 = 0.85. Alpha follows the same formula.
        const float k = 1.0f - s[3];
        for (int c = 0; c < 4; ++c) d[c] = s[c] + d[c] * k;
      }
    }
  });
}

AffineTransform inverted(const AffineTransform& t) {
  // The inverse divides by this determinant, so the transform must not flatten the plane. Scaling
  // by 2 with tx = 10 gives a determinant of 4, an inverse scale of 0.5 and an inverse tx of -5,
  // which takes 12 back to 1.
  const double det = t.a * t.d - t.b * t.c;
  return {t.d / det, -t.b / det, -t.c / det, t.a / det, (t.c * t.ty - t.d * t.tx) / det, (t.b * t.tx - t.a * t.ty) / det};
}

void sampleBilinear(const PixelBuffer& in, double x, double y, float* out) {
  // floor, not truncation, keeps the weights between 0 and 1 left of zero: x = -0.25 gives pixel
  // -1 with wx = 0.75.
  const double fx = std::floor(x), fy = std::floor(y);
  const int x0 = int(fx), y0 = int(fy);
  const float wx = float(x - fx), wy = float(y - fy);
  float p[4][4];
  // pixelAt answers clear outside the buffer, so edges fade out without bounds checks here. Grey
  // inputs come back as opaque RGBA.
  in.pixelAt(x0, y0, p[0]);
  in.pixelAt(x0 + 1, y0, p[1]);
  in.pixelAt(x0, y0 + 1, p[2]);
  in.pixelAt(x0 + 1, y0 + 1, p[3]);
  for (int c = 0; c < 4; ++c) {
    const float lo = p[0][c] + (p[1][c] - p[0][c]) * wx;
    const float hi = p[2][c] + (p[3][c] - p[2][c]) * wx;
    out[c] = lo + (hi - lo) * wy;
  }
}

void renderBilinear(const ImageNode& node, const PixelBuffer* in, PixelBuffer& out) {
  if (!in) return;
  const AffineTransform inv = inverted(node.transform);
  forEachBand(out.rect(), [&](const PixelRect& band) {
    for (int y = band.y; y < band.maxY(); ++y) {
      float* d = out.row(y) + size_t(band.x - out.rect().x) * 4;
      for (int x = band.x; x < band.maxX(); ++x, d += 4) {
        // Pixel centres lie at half units, so the centre is mapped back and 0.5 taken off to
        // return to sample indices. At scale 2, output x = 0 has centre 0.5, maps to 0.25 and
        // becomes -0.25, a mix of a quarter of pixel -1 and three quarters of pixel 0. The
        // identity transform lands exactly on whole pixels.
        const double cx = x + 0.5, cy = y + 0.5;
        const double sx = inv.a * cx + inv.c * cy + inv.tx - 0.5, sy = inv.b * cx + inv.d * cy + inv.ty - 0.5;
        sampleBilinear(*in, sx, sy, d);
      }
    }
  });
}

// Source spans and weights of destination cells along one axis of an area reduction.
struct Span {
  // Absolute source coordinate of the first weight; the others follow pixel by pixel. It may lie
  // outside the source, so readers check the range.
  int first = 0;
  std::vector<float> weights;
};

// Maps each destination cell back to the source interval it covers and weights each source pixel
// by its overlap times the scale, so the weights of a cell add up to about 1. The scale must be
// positive. At scale 0.4 and offset 0, cell 0 covers 0 to 2.5 with weights 0.4, 0.4, 0.2, and cell
// 1 covers 2.5 to 5 with 0.2, 0.4, 0.4.
std::vector<Span> areaSpans(int destStart, int destCount, double scale, double offset) {
  std::vector<Span> spans(static_cast<size_t>(destCount));
  for (int i = 0; i < destCount; ++i) {
    const double s0 = (destStart + i - offset) / scale, s1 = (destStart + i + 1 - offset) / scale;
    Span& span = spans[size_t(i)];
    span.first = int(std::floor(s0));
    // A span that ends exactly on a pixel boundary leaves out the next pixel: s1 = 5 gives last =
    // 4.
    const int last = int(std::ceil(s1)) - 1;
    for (int s = span.first; s <= last; ++s) {
      const double w = std::min(s1, double(s + 1)) - std::max(s0, double(s));
      span.weights.push_back(float(std::max(0.0, w) * scale));
    }
  }
  return spans;
}

// Works in two passes for each output row: the source rows under it are summed into one weighted
// row, then that row is reduced column by column. This does far less work than a two-dimensional
// sum for each pixel. It reads just the scales and offsets of the transform, so it suits
// transforms without rotation or skew.
void renderAreaReduction(const ImageNode& node, const PixelBuffer* in, PixelBuffer& out) {
  if (!in) return;
  const AffineTransform& t = node.transform;
  const PixelRect r = out.rect();
  const auto xs = areaSpans(r.x, r.width, t.a, t.tx);
  const auto ys = areaSpans(r.y, r.height, t.d, t.ty);
  const PixelRect src = in->rect();
  forEachBand(r, [&](const PixelRect& band) {
    std::vector<float> accumulated(size_t(src.width) * 4);
    std::vector<float> expanded(in->format() == PixelFormat::RGBAf ? 0 : size_t(src.width) * 4);
    for (int y = band.y; y < band.maxY(); ++y) {
      std::fill(accumulated.begin(), accumulated.end(), 0.0f);
      const Span& vs = ys[size_t(y - r.y)];
      for (size_t k = 0; k < vs.weights.size(); ++k) {
        const int sy = vs.first + int(k);
        // Rows outside the source count as clear. The remaining weights are not scaled up to make
        // up for them, so a partly covered edge cell comes out partly transparent. The column loop
        // does the same.
        if (sy < src.y || sy >= src.maxY()) continue;
        const float w = vs.weights[k];
        const float* s = expanded.data();
        if (expanded.empty())
          s = in->row(sy);
        else
          in->readRGBARow(src.x, sy, src.width, expanded.data());
        // The size is the source width times four, so padding at the end of a source row is never
        // read.
        for (size_t i = 0; i < accumulated.size(); ++i) accumulated[i] += s[i] * w;
      }
      float* d = out.row(y);
      for (int x = band.x; x < band.maxX(); ++x) {
        const Span& hs = xs[size_t(x - r.x)];
        float sum[4] = {0, 0, 0, 0};
        for (size_t k = 0; k < hs.weights.size(); ++k) {
          const int sx = hs.first + int(k) - src.x;
          if (sx < 0 || sx >= src.width) continue;
          for (int c = 0; c < 4; ++c) sum[c] += accumulated[size_t(sx) * 4 + c] * hs.weights[k];
        }
        std::memcpy(d + size_t(x - r.x) * 4, sum, sizeof sum);
      }
    }
  });
}

// An RGBA copy of a grey buffer, for kernels that read rows as RGBA.
std::shared_ptr<PixelBuffer> expandedToRGBA(const PixelBuffer& grey) {
  // No clearing is needed, since copyRows writes every pixel of each band and the bands cover the
  // rect.
  auto out = PixelBuffer::create(grey.rect(), PixelFormat::RGBAf, false);
  if (out) forEachBand(grey.rect(), [&](const PixelRect& band) { copyRows(&grey, *out, band); });
  return out;
}

// Binds the rendered inputs to the kernel's image arguments and runs it over the output. False
// means that an expansion buffer could not be made; renderNode then returns no buffer.
bool renderKernel(const ImageNode& node, const std::vector<const PixelBuffer*>& inputs, PixelBuffer& out) {
  // A copy, because the image pointers set below belong to this render alone and the node stays
  // const.
  KernelArguments args = node.arguments;
  // Owns the expanded inputs until all bands have run, since the arguments hold raw pointers to
  // them.
  std::vector<std::shared_ptr<PixelBuffer>> expansions;
  size_t next = 0;
  for (auto& a : args) {
    if (a.type != KernelArgumentType::Image) continue;
    // Inputs are handed out in the order of the image arguments; other argument types take none,
    // and image arguments beyond the last input become null.
    a.image = next < inputs.size() ? inputs[next++] : nullptr;
    // Blend kernels need no expansion, because the code below turns both of their inputs into RGBA
    // rows itself.
    if (a.image && a.image->format() != PixelFormat::RGBAf && node.kernel.kind == KernelKind::General &&
        !node.kernel.readsGreyImages) {
      expansions.push_back(expandedToRGBA(*a.image));
      if (!expansions.back()) return false;
      a.image = expansions.back().get();
    }
  }
  if (node.kernel.kind == KernelKind::General) {
    // The kernel must fill its whole band, as the buffer was not cleared for it. Its own settings
    // choose the split direction and the smallest band.
    forEachBand(out.rect(), [&](const PixelRect& band) { node.kernel.general(args, out, band); },
                node.kernel.splitColumns, node.kernel.minimumBandSize);
    return true;
  }
  // Blend: foreground copied, then blended with the background row by row.
  const PixelBuffer* bg = inputs.size() > 1 ? inputs[1] : nullptr;
  forEachBand(out.rect(), [&](const PixelRect& band) {
    copyRows(inputs.empty() ? nullptr : inputs[0], out, band);
    std::vector<float> background(size_t(band.width) * 4);
    // An RGBA background holding the band's columns is read where it lies.
    const bool direct = bg && bg->format() == PixelFormat::RGBAf && bg->rect().x <= band.x && bg->rect().maxX() >= band.maxX();
    for (int y = band.y; y < band.maxY(); ++y) {
      const float* b = background.data();
      if (direct && y >= bg->rect().y && y < bg->rect().maxY())
        b = bg->row(y) + size_t(band.x - bg->rect().x) * 4;
      else if (bg)
        bg->readRGBARow(band.x, y, band.width, background.data());
      else
        std::fill(background.begin(), background.end(), 0.0f);
      // The output row already holds the foreground, so the kernel blends in place with b as the
      // background.
      node.kernel.blend(args, out.row(y) + size_t(band.x - out.rect().x) * 4, b, band.width);
    }
  });
  return true;
}

// General kernels write the format they declare. Crops and clamps of a grey input stay
// grey when allowed and every pixel they write comes from the input (a clear pixel has
// no grey form).
PixelFormat outputFormatOf(const ImageNode& node, const PixelRect& rect, const std::vector<const PixelBuffer*>& inputs,
                           bool greyAllowed) {
  if (node.kind == ImageNode::Kind::Kernel && node.kernel.kind == KernelKind::General) return node.kernel.outputFormat;
  const PixelBuffer* in = inputs.empty() ? nullptr : inputs[0];
  if (!greyAllowed || !in || in->format() != PixelFormat::Rf) return PixelFormat::RGBAf;
  if (node.kind == ImageNode::Kind::Crop && intersect(rect, in->rect()) == rect) return PixelFormat::Rf;
  // With an overlap, renderClamp fills the whole rect from the input. Without one it writes
  // nothing and the clear result needs RGBA.
  if (node.kind == ImageNode::Kind::Clamp && !intersect(node.rect, in->rect()).isEmpty()) return PixelFormat::Rf;
  return PixelFormat::RGBAf;
}

// Whether rendering the node writes every pixel of its buffer (clearing as it goes where
// needed), so the new buffer need not be cleared first.
bool writesEveryPixel(const ImageNode& node, const std::vector<const PixelBuffer*>& inputs) {
  // Must stay in step with the renderers. A true answer skips clearing, and any pixel then left
  // unwritten would show what a recycled memory block held before.
  const PixelBuffer* first = inputs.empty() ? nullptr : inputs[0];
  switch (node.kind) {
    case ImageNode::Kind::Empty:
    case ImageNode::Kind::Source:
      return false;
    case ImageNode::Kind::Constant:
    case ImageNode::Kind::Crop:
    case ImageNode::Kind::Composite:
      return true;
    case ImageNode::Kind::Clamp:
      return first && !intersect(node.rect, first->rect()).isEmpty();
    case ImageNode::Kind::Transform:
      // Both transform renderers return at once without an input; with one, they write each pixel,
      // clear ones included.
      return first != nullptr;
    case ImageNode::Kind::Kernel:
      // The same condition guards the call to renderKernel, so a kernel without a function gives a
      // cleared buffer.
      return (node.kernel.kind == KernelKind::General && node.kernel.general) ||
             (node.kernel.kind == KernelKind::Blend && node.kernel.blend);
  }
  return false;
}

}  // namespace

std::shared_ptr<PixelBuffer> renderNode(const ImageNode& node, const PixelRect& rect,
                                        const std::vector<const PixelBuffer*>& inputs, bool greyAllowed) {
  const PixelFormat format = outputFormatOf(node, rect, inputs, greyAllowed);
  auto out = PixelBuffer::create(rect, format, !writesEveryPixel(node, inputs));
  if (!out) return nullptr;
  const PixelBuffer* first = inputs.empty() ? nullptr : inputs[0];
  switch (node.kind) {
    case ImageNode::Kind::Empty:
    case ImageNode::Kind::Source:
      break;
    case ImageNode::Kind::Constant:
      renderConstant(node, *out);
      break;
    case ImageNode::Kind::Crop:
      // The band limits what is written and node.rect what is kept; pixels of the rect outside the
      // crop are cleared in the same pass.
      forEachBand(rect, [&](const PixelRect& band) { copyRows(first, *out, band, node.rect); });
      break;
    case ImageNode::Kind::Clamp:
      renderClamp(node, first, *out);
      break;
    case ImageNode::Kind::Composite:
      renderComposite(first, inputs.size() > 1 ? inputs[1] : nullptr, *out);
      break;
    case ImageNode::Kind::Transform:
      if (isAreaReduction(node))
        renderAreaReduction(node, first, *out);
      else
        renderBilinear(node, first, *out);
      break;
    case ImageNode::Kind::Kernel:
      if (((node.kernel.kind == KernelKind::General && node.kernel.general) ||
           (node.kernel.kind == KernelKind::Blend && node.kernel.blend)) &&
          !renderKernel(node, inputs, *out))
        return nullptr;
      break;
  }
  return out;
}

std::shared_ptr<PixelBuffer> renderColorChain(const std::vector<const ImageNode*>& chain, const PixelRect& rect,
                                              const PixelBuffer* base, bool greyAllowed) {
  // Without a base the chain is clear, which has no grey form.
  const bool grey = greyAllowed && base && chain.front()->kernel.outputFormat == PixelFormat::Rf;
  // When this holds, each row goes straight from the base into the first conversion and the
  // separate copy is skipped. A grey base does not qualify, since the kernels work on four
  // channels.
  const bool baseCoversRect = base && intersect(rect, base->rect()) == rect && base->format() == PixelFormat::RGBAf;
  // Cleared just when there is no base, as that buffer is returned as it is. With a base, the loop
  // writes each pixel.
  auto out = PixelBuffer::create(rect, grey ? PixelFormat::Rf : PixelFormat::RGBAf, !base);
  if (!out || !base) return out;
  forEachBand(rect, [&](const PixelRect& band) {
    // A grey result is computed in RGBA scratch rows of the band and stored grey.
    std::vector<float> scratch(grey ? size_t(band.width) * 4 : 0);
    for (int y = band.y; y < band.maxY(); ++y) {
      float* p = grey ? scratch.data() : out->row(y) + size_t(band.x - rect.x) * 4;
      if (grey) {
        if (!baseCoversRect) base->readRGBARow(band.x, y, band.width, p);
      } else if (!baseCoversRect) {
        // A band one row high: the row is copied as RGBA, cleared outside the base, and then
        // converted in place.
        copyRows(base, *out, {band.x, y, band.width, 1});
      }
      // Straight colour, read from the input in the same pass when it covers the rect.
      const float* from = baseCoversRect ? base->row(y) + size_t(band.x - base->rect().x) * 4 : p;
      const int n = band.width;
      unpremultiplyRow(from, p, n);
      // The chain lists the outermost kernel first, so it runs backwards: the innermost kernel
      // sees the base colours and each later one the result before it.
      for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->kernel.color((*it)->arguments, p, n);
      if (grey) {
        float* g = out->row(y) + (band.x - rect.x);
        for (int i = 0; i < n; ++i) g[i] = p[4 * i];  // the kernel wrote opaque grey
        continue;
      }
      // Colour kernels work on straight colour, so the row returns to premultiplied form here.
      // Grey rows skip this because they are opaque.
      premultiplyRow(p, n);
    }
  });
  return out;
}

}  // namespace vg
