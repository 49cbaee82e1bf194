/*
 * Renders a graph of image nodes into pixels, and converts between float buffers and 8-bit rows.
 * Renderer::run lists the nodes with inputs first, walks the list backwards to pass the needed
 * region from consumers to inputs, then renders forwards. The per-node states carry this plan, and
 * their consumer counts let an intermediate buffer go once its last user is done.
 * FilterContext::render checks the request beforehand and answers an RGBA buffer of exactly the
 * asked rect, clear where the image does not reach.
 */
#include "Platform/Imaging/FilterContext.h"
#include "Platform/Imaging/PixelConversions.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "Platform/Imaging/ImageNode.h"
#include "Platform/Imaging/NodeRendering.h"
#include "Platform/Imaging/ParallelBands.h"

namespace vg {

namespace {

// Plan and result of one node. consumers counts uses, so a node taking the same input twice counts
// as two; remaining starts there and falls as users finish. A fused node is computed inside its
// consumer's pass and gets no result of its own.
struct NodeState {
  PixelRect request;
  int consumers = 0;
  int remaining = 0;
  bool fused = false;
  SharedBuffer result;
};

class Renderer {
 public:
  explicit Renderer(RenderStatistics& statistics) : m_statistics(statistics) {}

  SharedBuffer run(const ImageNode* root, const PixelRect& rect, QString* error) {
    m_root = root;
    collect(root);
    // The caller counts as the root's one consumer. This has to follow collect, which counts the
    // uses inside the graph.
    m_states[root].consumers = 1;
    m_states[root].request = intersect(rect, pixelRectEnclosing(root->extent));
    planRegions();
    for (const ImageNode* n : m_order) {
      NodeState& s = m_states[n];
      s.remaining = s.consumers;
      // Sources bring their own buffer and fused nodes need none. Checking the others here makes
      // an oversized region fail before any pixel is computed.
      const bool allocates = n->kind != ImageNode::Kind::Source && !s.fused;
      if (allocates && !s.request.isEmpty() && !PixelBuffer::fitsLimits(s.request)) {
        if (error) *error = QStringLiteral("a region of %1 x %2 pixels is over the limits").arg(s.request.width).arg(s.request.height);
        return nullptr;
      }
    }
    for (const ImageNode* n : m_order) {
      if (m_states[n].fused) continue;
      if (!render(n)) {
        if (error) *error = QStringLiteral("out of memory");
        return nullptr;
      }
    }
    // Moving leaves no reference in the state table, which the caller's test for a sole owner
    // depends on while this renderer still exists.
    return std::move(m_states[root].result);
  }

 private:
  // Post-order without recursion: inputs before their consumers.
  void collect(const ImageNode* root) {
    // Each entry holds a node and the index of its next input to visit. A node gets its state when
    // it is pushed, so one reached by several paths is listed once.
    std::vector<std::pair<const ImageNode*, size_t>> stack{{root, 0}};
    m_states[root];
    while (!stack.empty()) {
      auto& [node, next] = stack.back();
      if (next < node->inputs.size()) {
        const ImageNode* child = node->inputs[next++].get();
        if (m_states.find(child) == m_states.end()) {
          m_states[child];
          stack.emplace_back(child, 0);
        }
        // The push above may move the stack's storage and leave node and next dangling, so neither
        // may be used after it.
        continue;
      }
      m_order.push_back(node);
      stack.pop_back();
    }
    for (const ImageNode* n : m_order)
      for (const auto& in : n->inputs) ++m_states[in.get()].consumers;
  }

  // Requests flow from each node to its inputs; consumers come before inputs in reverse order.
  void planRegions() {
    // By the time a node is reached here, its consumers have all added to its request, so the
    // region read is final.
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
      const ImageNode* n = *it;
      const PixelRect request = m_states[n].request;
      if (isColorKernel(n) && !n->inputs.empty()) {
        const ImageNode* child = n->inputs[0].get();
        // A child with other consumers needs a buffer they can read, so only a sole consumer may
        // absorb it.
        if (isColorKernel(child) && m_states[child].consumers == 1) m_states[child].fused = true;
      }
      if (request.isEmpty()) continue;
      for (size_t i = 0; i < n->inputs.size(); ++i) {
        const ImageNode* child = n->inputs[i].get();
        const PixelRect roi = intersect(inputRegionOfInterest(*n, i, request), pixelRectEnclosing(child->extent));
        // A shared input is rendered once, so its request grows to cover what each consumer needs.
        m_states[child].request = unite(m_states[child].request, roi);
      }
    }
  }

  static bool isColorKernel(const ImageNode* n) {
    return n->kind == ImageNode::Kind::Kernel && n->kernel.kind == KernelKind::Color && n->kernel.color;
  }

  const PixelBuffer* resultOf(const ImageNode* n) { return m_states[n].result.get(); }

  // A crop whose input buffer is exactly the request, all inside the crop, would copy
  // it unchanged: it shares that buffer instead (as RGBA where the root must be).
  bool passesThrough(const ImageNode* n, const PixelRect& request) {
    if (n->kind != ImageNode::Kind::Crop || n->inputs.empty()) return false;
    const PixelBuffer* in = resultOf(n->inputs[0].get());
    return in && in->rect() == request && intersect(n->rect, request) == request &&
           (in->format() == PixelFormat::RGBAf || n != m_root);
  }

  void release(const ImageNode* n) {
    for (const auto& in : n->inputs) {
      NodeState& s = m_states[in.get()];
      // The buffer is dropped at the last use; the memory itself goes only if nobody else, such as
      // a source node, holds it.
      if (--s.remaining == 0) s.result.reset();
    }
  }

  // Answers false only when no output buffer came back, which run reports as out of memory.
  bool render(const ImageNode* n) {
    NodeState& state = m_states[n];
    // Nothing is computed for an empty request and the result stays null, but the inputs must
    // still be released or their buffers would live until the end of the run.
    if (state.request.isEmpty()) {
      release(n);
      return true;
    }
    if (n->kind == ImageNode::Kind::Source) {
      state.result = n->buffer;
      return true;
    }
    if (passesThrough(n, state.request)) {
      // Taken before the release, which could otherwise free the buffer being shared.
      state.result = m_states[n->inputs[0].get()].result;
      release(n);
      return true;
    }
    std::shared_ptr<PixelBuffer> out;
    if (isColorKernel(n)) {
      std::vector<const ImageNode*> chain{n};
      // Follows fused first inputs down to the deepest kernel, whose own first input supplies the
      // pixels. For A over B over C with B and C fused, the chain is A, B, C, the base is C's
      // input, and the fused count grows by 2.
      while (!chain.back()->inputs.empty() && m_states[chain.back()->inputs[0].get()].fused)
        chain.push_back(chain.back()->inputs[0].get());
      const ImageNode* deepest = chain.back();
      const PixelBuffer* base = deepest->inputs.empty() ? nullptr : resultOf(deepest->inputs[0].get());
      out = renderColorChain(chain, state.request, base, n != m_root);
      m_statistics.fusedColorKernels += int(chain.size()) - 1;
      // Each kernel in the chain may have inputs of its own, and the fused ones never reach
      // render, so their uses are given back here.
      for (const ImageNode* c : chain) release(c);
    } else {
      std::vector<const PixelBuffer*> inputs;
      for (const auto& in : n->inputs) inputs.push_back(resultOf(in.get()));
      out = renderNode(*n, state.request, inputs, n != m_root);
      release(n);
    }
    if (!out) return false;
    ++m_statistics.nodesRendered;
    m_statistics.pixelsAllocated += state.request.area();
    m_statistics.bytesAllocated += int64_t(out->stride() * sizeof(float)) * state.request.height;
    if (out->format() == PixelFormat::Rf) ++m_statistics.greyBuffers;
    state.result = std::move(out);
    return true;
  }

  RenderStatistics& m_statistics;
  const ImageNode* m_root = nullptr;
  std::vector<const ImageNode*> m_order;
  std::unordered_map<const ImageNode*, NodeState> m_states;
};

}  // namespace

std::shared_ptr<PixelBuffer> FilterContext::render(const Ref<FilterImage>& image, const Rect& rect, QString* error,
                                                   RenderStatistics* statistics) const {
  if (!image || !image->node()) {
    if (error) *error = QStringLiteral("no image to render");
    return nullptr;
  }
  if (isInfiniteRect(rect)) {
    if (error) *error = QStringLiteral("cannot render an infinite extent");
    return nullptr;
  }
  const PixelRect target = pixelRectEnclosing(rect);
  if (target.isEmpty()) {
    if (error) *error = QStringLiteral("the rect to render is empty");
    return nullptr;
  }
  // Needed besides the checks in run, which see only the part inside the image's extent, while the
  // output covers the whole rect.
  if (!PixelBuffer::fitsLimits(target)) {
    if (error) *error = QStringLiteral("a rect of %1 x %2 pixels is over the limits").arg(target.width).arg(target.height);
    return nullptr;
  }
  RenderStatistics local;
  Renderer renderer(statistics ? *statistics : local);
  // The renderer holds a reference to the same object, so its counts start from zero. A call
  // refused above leaves the caller's statistics untouched.
  if (statistics) *statistics = {};
  QString failure;
  SharedBuffer result = renderer.run(image->node().get(), target, &failure);
  if (!failure.isEmpty()) {
    if (error) *error = failure;
    return nullptr;
  }
  // The root's own buffer over exactly the rect is handed over; anything else is copied.
  if (result && result->rect() == target && result.use_count() == 1 && result->format() == PixelFormat::RGBAf &&
      image->node()->kind != ImageNode::Kind::Source)
    return std::const_pointer_cast<PixelBuffer>(result);
  // A buffer that a source node still owns must come through here: handing it over as writable
  // would let the caller change the image's own pixels.
  auto out = PixelBuffer::create(target, PixelFormat::RGBAf, false);
  if (!out) {
    if (error) *error = QStringLiteral("out of memory");
    return nullptr;
  }
  // Every pixel is written: the result where it reaches, clear elsewhere.
  const PixelRect common = result ? intersect(target, result->rect()) : PixelRect{};
  forEachBand(target, [&](const PixelRect& band) {
    out->clearOutside(band, common);
    const PixelRect copied = intersect(band, common);
    // Bands cover separate rows of the output, so they can be written in parallel without a lock.
    for (int y = copied.y; y < copied.maxY(); ++y)
      result->readRGBARow(copied.x, y, copied.width, out->row(y) + size_t(copied.x - target.x) * 4);
  });
  return out;
}

std::shared_ptr<PixelBuffer> FilterContext::render(const Ref<FilterImage>& image, QString* error) const {
  if (!image) {
    if (error) *error = QStringLiteral("no image to render");
    return nullptr;
  }
  // An image of infinite extent is turned down there with an error.
  return render(image, image->extent(), error);
}

// Reads the float rows directly, so the buffer has to be RGBAf. Bytes come out top row first: for
// a rect with y 10 and height 4, row 13 goes to byte row 0 and row 10 to byte row 3.
std::vector<uint8_t> rgba8FromBuffer(const PixelBuffer& buffer) {
  const PixelRect r = buffer.rect();
  std::vector<uint8_t> bytes(size_t(r.width) * r.height * 4);
  forEachBand(r, [&](const PixelRect& band) {
    for (int y = band.y; y < band.maxY(); ++y) {
      const float* src = buffer.row(y);
      uint8_t* dst = bytes.data() + size_t(r.maxY() - 1 - y) * r.width * 4;
      premultipliedRowToRGBA8(src, dst, r.width);
    }
  });
  return bytes;
}

std::shared_ptr<PixelBuffer> bufferFromRGBA8(const uint8_t* rows, int width, int height, size_t bytesPerRow,
                                             Point origin) {
  // Rows may be padded, so bytesPerRow can exceed width * 4; a smaller value would make rows
  // overlap and is refused with null.
  if (!rows || width <= 0 || height <= 0 || bytesPerRow < size_t(width) * 4) return nullptr;
  // Floor moves a fractional origin down even below zero: -0.5 becomes -1, where a plain cast
  // would give 0.
  const PixelRect rect{int(std::floor(origin.x)), int(std::floor(origin.y)), width, height};
  auto buffer = PixelBuffer::create(rect, PixelFormat::RGBAf, false);
  if (!buffer) return nullptr;
  forEachBand(rect, [&](const PixelRect& band) {
    for (int y = band.y; y < band.maxY(); ++y) {
      // The first row in memory is the top of the picture and lands at the highest y.
      const uint8_t* src = rows + size_t(rect.maxY() - 1 - y) * bytesPerRow;
      float* dst = buffer->row(y);
      rgba8RowToFloat(src, dst, width);
    }
  });
  return buffer;
}

}  // namespace vg
