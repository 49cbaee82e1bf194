// Answers of modal runs, sheets, alerts and panels.
#pragma once
#include <cstdint>
#include <functional>

namespace vg {

using ModalResponse = int64_t;
inline constexpr ModalResponse ModalResponseCancel = 0;
inline constexpr ModalResponse ModalResponseOK = 1;
// The run codes are negative, clear of the button answers; a run whose window closes also answers
// ModalResponseStop.
inline constexpr ModalResponse ModalResponseStop = -1000;
inline constexpr ModalResponse ModalResponseAbort = -1001;
inline constexpr ModalResponse ModalResponseContinue = -1002;
// Consecutive, so a button's index from 0 is the code minus 1000: 1002 gives 2, the third.
inline constexpr ModalResponse AlertFirstButtonReturn = 1000;
inline constexpr ModalResponse AlertSecondButtonReturn = 1001;
inline constexpr ModalResponse AlertThirdButtonReturn = 1002;

using ModalCompletion = std::function<void(ModalResponse)>;

}  // namespace vg
