#include "stream/masked_url.h"

#include <gtest/gtest.h>

namespace {

struct MaskCase {
  const char* url;
  const char* masked;
  const char* secret;  // never in the masked form ("" when there is none)
};

TEST(MaskedUrl, TheKeyPasswordPassphraseAndStreamIdAreMaskedAndNothingElse) {
  const MaskCase cases[] = {
      {"rtmp://127.0.0.1/live/s3cretkey", "rtmp://127.0.0.1/live/****", "s3cretkey"},
      {"rtmp://127.0.0.1:1935/live/s3cretkey/", "rtmp://127.0.0.1:1935/live/****/", "s3cretkey"},
      {"rtmp://127.0.0.1/s3cretkey", "rtmp://127.0.0.1/****", "s3cretkey"},
      {"rtmp://me:hunter2@127.0.0.1/live/k3y", "rtmp://me:****@127.0.0.1/live/****", "hunter2"},
      {"rtmp://127.0.0.1/live/k3y?Passphrase=hunter2&x=1", "rtmp://127.0.0.1/live/****?Passphrase=****&x=1", "hunter2"},
      // A streamid's '#' and '/' belong to its value, not to a fragment or a path.
      {"srt://127.0.0.1:9000?mode=caller&passphrase=longpassphrase&streamid=#!::r=live/s3cret,m=publish",
       "srt://127.0.0.1:9000?mode=caller&passphrase=****&streamid=****", "s3cret"},
      {"srt://127.0.0.1:9000?streamid=s3cret", "srt://127.0.0.1:9000?streamid=****", "s3cret"},
      {"srt://127.0.0.1:9000", "srt://127.0.0.1:9000", ""},
      {"udp://127.0.0.1:1234?pkt_size=1316", "udp://127.0.0.1:1234?pkt_size=1316", ""},
      {"rtmp://127.0.0.1/", "rtmp://127.0.0.1/", ""},
      {"live/s3cret", "live/****", "s3cret"},
      {"", "", ""},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.url);
    const std::string masked = maskedUrl(c.url);
    EXPECT_EQ(masked, c.masked);
    if (*c.secret) {
      EXPECT_EQ(masked.find(c.secret), std::string::npos);
    }
  }
}

}  // namespace
