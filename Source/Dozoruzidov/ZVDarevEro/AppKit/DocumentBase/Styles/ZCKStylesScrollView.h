// The horizontally paged strip that holds the style inspector's thumbnails: the wheel
// and the trackpad leave it where it is; scrollToXPosition moves it in half a second.
#pragma once
#include <chrono>

#include "Platform/UI/Containers/ScrollView.h"

namespace vg {

class ZCKStylesScrollView : public ScrollView {
  VG_OBJECT(ZCKStylesScrollView, ScrollView)

 public:
  static constexpr double AnimationSeconds = 0.5;
  static Ref<ZCKStylesScrollView> create(const Rect& frame);
  void scrollWheel(Event& event) override;
  // Animates the clip's bounds origin to x, its y kept.
  void scrollToXPosition(double x);

 private:
  void animationStep();

  uint64_t m_animation = 0;
  double m_from = 0, m_to = 0;
  std::chrono::steady_clock::time_point m_start;
};

}  // namespace vg
