// The characters a key event carries for keys that type nothing: the arrows and the
// delete keys, as the event translation writes them.
#pragma once

namespace vg {

constexpr char16_t UpArrowFunctionKey = 0xF700;
constexpr char16_t DownArrowFunctionKey = 0xF701;
constexpr char16_t LeftArrowFunctionKey = 0xF702;
constexpr char16_t RightArrowFunctionKey = 0xF703;
constexpr char16_t DeleteFunctionKey = 0xF728;  // forward delete
constexpr char16_t HomeFunctionKey = 0xF729;
constexpr char16_t EndFunctionKey = 0xF72B;
constexpr char16_t PageUpFunctionKey = 0xF72C;
constexpr char16_t PageDownFunctionKey = 0xF72D;
constexpr char16_t DeleteCharFunctionKey = 0xF73E;
constexpr char16_t BackspaceCharacter = 0x08;
constexpr char16_t DeleteCharacter = 0x7F;  // the backspace key on most keyboards

// Whether the key is one of the four arrows.
constexpr bool isArrowFunctionKey(char16_t key) { return key >= UpArrowFunctionKey && key <= RightArrowFunctionKey; }
// Whether the key deletes: backspace, delete or forward delete.
constexpr bool isDeleteKey(char16_t key) {
  return key == BackspaceCharacter || key == DeleteCharacter || key == DeleteFunctionKey;
}

}  // namespace vg
