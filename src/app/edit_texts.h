#pragma once
#include "platform/translation.h"

// The names of the editor's edits, as its Edit menu shows them.
namespace edit_texts {

inline constexpr platform::Text ADD_ONE = VELVAMIX_TEXT("Edits", "クリップの追加");
// %1 is how many.
inline constexpr platform::Text ADD_MANY = VELVAMIX_TEXT("Edits", "クリップ%1個の追加");
inline constexpr platform::Text MOVE = VELVAMIX_TEXT("Edits", "クリップの移動");
inline constexpr platform::Text SWAP = VELVAMIX_TEXT("Edits", "クリップの入れ替え");
inline constexpr platform::Text DELETE_ONE = VELVAMIX_TEXT("Edits", "クリップの削除");
inline constexpr platform::Text DELETE_MANY = VELVAMIX_TEXT("Edits", "クリップ%1個の削除");
inline constexpr platform::Text REPLACE_ONE = VELVAMIX_TEXT("Edits", "クリップの置き換え");
inline constexpr platform::Text REPLACE_MANY = VELVAMIX_TEXT("Edits", "クリップ%1個の置き換え");

}  // namespace edit_texts
