/*
 * Compares the texts that streamTexts builds from a StreamStats with exact strings. The first test
 * reads one line twice, without a translation service and then with English installed; the second
 * reads the summary, which names the URL.
 */
#include "stream/stream_texts.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/services.h"
#include "platform/translation.h"

namespace {

class English : public platform::TranslationService {
 public:
  std::string translate(const platform::Text& text) const override {
    const std::map<std::string, std::string> english = {{"配信: %1、%2 kbit/s、落としたフレーム %3",
                                                         "stream: %1, %2 kbit/s, %3 dropped"},
                                                        {"再接続中", "reconnecting"}};
    // The lookup needs the whole source text, placeholders included, to match byte for byte. A
    // text missing from the map comes back unchanged.
    const auto it = english.find(text.source);
    return it == english.end() ? text.source : it->second;
  }
  platform::UiLanguage language() const override { return platform::UiLanguage::English; }
};

TEST(StreamTexts, TheMonitorLineShowsStateBitrateAndDroppedInTheUsersLanguage) {
  StreamStats stats;
  stats.state = StreamState::Live;
  stats.kbps = 2480;
  stats.picturesDropped = 3;
  EXPECT_EQ(streamTexts::monitorLine(stats), "配信: 配信中、2480 kbit/s、落としたフレーム 3");
  English english;
  // Declared after english, so it is destroyed first and the services never outlive the translator
  // they point to.
  platform::ScopedServices translated(platform::servicesWith({.translation = &english}));
  stats.state = StreamState::Reconnecting;
  stats.kbps = 0;
  EXPECT_EQ(streamTexts::monitorLine(stats), "stream: reconnecting, 0 kbit/s, 3 dropped");
}

TEST(StreamTexts, TheSummaryIsOneUntranslatedLineWithTheUrlMasked) {
  StreamStats stats;
  stats.state = StreamState::Stopped;
  stats.picturesSent = 5400;
  stats.picturesDropped = 12;
  stats.reconnects = 1;
  EXPECT_EQ(streamTexts::summary(stats, "rtmp://127.0.0.1/live/s3cret"),
            "velvamix: stream to rtmp://127.0.0.1/live/****: 5400 pictures sent, 12 dropped, 1 reconnect");
  stats.state = StreamState::Failed;
  stats.picturesSent = 0;
  // Zero takes the plural, "0 reconnects", where one gave "1 reconnect". picturesDropped is not
  // reset, so 12 shows again.
  stats.reconnects = 0;
  stats.problem = "no encoder";
  // Here the secret is a query value; in the rtmp URL it was the last path segment.
  EXPECT_EQ(streamTexts::summary(stats, "srt://127.0.0.1:9000?passphrase=longpassphrase"),
            "velvamix: stream to srt://127.0.0.1:9000?passphrase=****: 0 pictures sent, 12 dropped, 0 reconnects, "
            "failed: no encoder");
}

}  // namespace
