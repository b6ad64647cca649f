/*
 * Holds the constant texts for choosing, loading and rendering takes and for reporting how that
 * went. Each entry is built at compile time with "Takes" as its first argument, and being inline
 * it can be included in several sources without duplicate definitions. Some texts are shown whole,
 * while others have %1 and %2 places to fill or end in a line break so that details can follow.
 */
#pragma once
#include "platform/translation.h"

// The words the editor shows about takes, in one place.
namespace take_texts {

inline constexpr platform::Text NO_TAKES_CAPTION = VELVAMIX_TEXT("Takes", "テイク");
// Says that there are no takes yet and that every performance that received a key is kept as one,
// so it has to change if that rule does.
inline constexpr platform::Text NO_TAKES = VELVAMIX_TEXT(
    "Takes", "テイクはまだありません。\nキーを受け取った演奏はすべてテイクとして残ります。");
inline constexpr platform::Text CHOOSE_TITLE = VELVAMIX_TEXT("Takes", "テイク");
inline constexpr platform::Text CHOOSE_PROMPT = VELVAMIX_TEXT("Takes", "AUTOPILOTが再生し書き出すテイク:");
inline constexpr platform::Text NOT_SAVED = VELVAMIX_TEXT("Takes", "未保存");
// A take with sound in the list: %1 is how long the sound lasts.
inline constexpr platform::Text WITH_SOUND = VELVAMIX_TEXT("Takes", "音声 %1");
inline constexpr platform::Text TAKE_UNREADABLE_CAPTION = VELVAMIX_TEXT("Takes", "テイク");
// Covers both playing and rendering, and its final line break puts the details on a line of their
// own.
inline constexpr platform::Text TAKE_UNREADABLE = VELVAMIX_TEXT("Takes", "このテイクは再生も書き出しもできません:\n");
inline constexpr platform::Text LOADING_TITLE = VELVAMIX_TEXT("Takes", "テイク");
inline constexpr platform::Text LOADING = VELVAMIX_TEXT("Takes", "テイクを読み込んでいます...");
inline constexpr platform::Text FPS_TITLE = VELVAMIX_TEXT("Takes", "テイクの書き出し");
inline constexpr platform::Text FPS_PROMPT = VELVAMIX_TEXT("Takes", "毎秒のフレーム数:");
inline constexpr platform::Text SAVE_TITLE = VELVAMIX_TEXT("Takes", "テイクをビデオに書き出す");
inline constexpr platform::Text FILTER_LOSSLESS = VELVAMIX_TEXT("Takes", "可逆圧縮ビデオ (*.mkv)");
inline constexpr platform::Text FILTER_SHARING = VELVAMIX_TEXT("Takes", "共有用ビデオ (*.mp4)");
inline constexpr platform::Text RENDER_TITLE = VELVAMIX_TEXT("Takes", "テイクの書き出し");
inline constexpr platform::Text RENDERING = VELVAMIX_TEXT("Takes", "テイクを書き出しています...");
inline constexpr platform::Text RENDER_FAILED_CAPTION = VELVAMIX_TEXT("Takes", "テイクの書き出し");
// Promises that the file was not changed, so it fits only a failure that left the target as it
// was.
inline constexpr platform::Text RENDER_FAILED =
    VELVAMIX_TEXT("Takes", "ビデオを作れませんでした。ファイルは変更されていません。\n");
// The render is done: %1 the video's file name, %2 its size.
inline constexpr platform::Text RENDERED = VELVAMIX_TEXT("Takes", "書き出しました: %1 (%2)");
// The same for a video written into a pipe or a device, which has no size.
inline constexpr platform::Text RENDERED_UNSIZED = VELVAMIX_TEXT("Takes", "書き出しました: %1");
inline constexpr platform::Text RENDERED_OK = VELVAMIX_TEXT("Takes", "OK");
inline constexpr platform::Text OPEN_FOLDER = VELVAMIX_TEXT("Takes", "フォルダを開く");
inline constexpr platform::Text FOLDER_NOT_OPENED = VELVAMIX_TEXT("Takes", "フォルダを開けませんでした:\n");
inline constexpr platform::Text MISSING_CLIPS_CAPTION = VELVAMIX_TEXT("Takes", "テイクの書き出し");
// Unlike RENDER_FAILED, this text and SOUND_LEFT_OUT report a video that was made but lacks
// something.
inline constexpr platform::Text MISSING_CLIPS =
    VELVAMIX_TEXT("Takes", "ビデオはできました。次のクリップは開けず、何も映っていません:\n");
inline constexpr platform::Text SOUND_LEFT_OUT =
    VELVAMIX_TEXT("Takes", "ビデオはできましたが、テイクの音は全部は入っていません:\n");
inline constexpr platform::Text RENDER_TOO_LONG_CAPTION = VELVAMIX_TEXT("Takes", "テイクの書き出し");
// The 24 hours are written out in the words, so they must agree with the limit the program
// applies.
inline constexpr platform::Text RENDER_TOO_LONG = VELVAMIX_TEXT(
    "Takes", "このテイクは24時間を超えるため、書き出しません。\n一部だけを書き出すには、velvamix-tool render --take と --frames を使ってください。");

}  // namespace take_texts
