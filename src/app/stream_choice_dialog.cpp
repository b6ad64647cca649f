/*
 * Passes the remembered stream choice through the stream dialog and back to the settings. The
 * dialog works on its own value struct, so the choice is converted on the way in and out, and the
 * same struct is what the check for problems judges.
 */
#include "app/stream_choice_dialog.h"

#include "platform/translation.h"
#include "stream/stream_choice.h"

namespace {

platform::StreamDialogValues valuesOf(const StreamChoice& choice) {
  return {.url = choice.url,
          .width = choice.width,
          .performanceRate = choice.performanceRate,
          .videoKbps = choice.videoKbps,
          .everyPerformance = choice.everyPerformance};
}

// The reverse of valuesOf: a field added to one must be added to the other, or editing would reset
// it to its default.
StreamChoice choiceOf(const platform::StreamDialogValues& values) {
  return {.url = values.url,
          .width = values.width,
          .performanceRate = values.performanceRate,
          .videoKbps = values.videoKbps,
          .everyPerformance = values.everyPerformance};
}

}  // namespace

std::string streamDialogProblem(const platform::StreamDialogValues& values) {
  // Checked before the address, so a bad bitrate is reported even when no address is given.
  if (values.videoKbps < MIN_STREAM_KBPS || values.videoKbps > MAX_STREAM_KBPS)
    return platform::localized(VELVAMIX_TEXT("StreamDialog", "映像のビットレートは %1〜%2 kbit/s です。"),
                               {std::to_string(MIN_STREAM_KBPS), std::to_string(MAX_STREAM_KBPS)});
  // An empty address passes only while everyPerformance is off; otherwise it goes on to the
  // address checks.
  if (values.url.empty() && !values.everyPerformance) return "";
  switch (streamUrlProblem(values.url)) {
    case StreamUrlProblem::None:
      break;
    case StreamUrlProblem::Empty:
      return platform::localized(VELVAMIX_TEXT("StreamDialog", "配信先のURLを入力してください。"));
    case StreamUrlProblem::Scheme:
      return platform::localized(
          VELVAMIX_TEXT("StreamDialog", "配信先は rtmp://、srt://、udp:// で始まるURLです。"));
    case StreamUrlProblem::Host:
      return platform::localized(VELVAMIX_TEXT("StreamDialog", "URLにホスト名がありません。"));
    case StreamUrlProblem::Port:
      return platform::localized(VELVAMIX_TEXT(
          "StreamDialog", "ポート番号 (1〜65535) が必要です (srt://host:port、udp://host:port)。"));
    case StreamUrlProblem::StreamKey:
      return platform::localized(VELVAMIX_TEXT(
          "StreamDialog", "RTMPのURLにはアプリケーション名とストリームキーが必要です (rtmp://host/app/key)。"));
  }
  return "";
}

bool editRememberedStreamChoice(platform::WindowHandle owner) {
  platform::StreamDialogValues values = valuesOf(readStreamChoice());
  // The check is handed to the dialog, and a false result returns before anything is written.
  if (!platform::editStreamValues(owner, values, streamDialogProblem)) return false;
  writeStreamChoice(choiceOf(values));
  return true;
}
