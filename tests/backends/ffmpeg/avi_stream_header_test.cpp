/*
 * Builds small AVI files byte by byte and checks what the header reader takes from them. The
 * helpers nest: strl makes one stream's list, avi wraps the header list in a RIFF file behind a
 * JUNK chunk, and both rely on putChunk for sizes and padding. The tests then read an intact file,
 * cut ones and ones with an overwritten field.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "backends/ffmpeg/avi_stream_header.h"
#include "fixtures/avi_fixtures.h"

namespace {

void put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> 8 * i));
}
// The size field leaves out the pad byte that keeps the next chunk on an even offset: 5 bytes of
// body are stored as 6 with a size of 5.
void putChunk(std::vector<uint8_t>& v, const char* id, const std::vector<uint8_t>& body) {
  v.insert(v.end(), id, id + 4);
  put32(v, static_cast<uint32_t>(body.size()));
  v.insert(v.end(), body.begin(), body.end());
  if (body.size() & 1) v.push_back(0);
}
// The four-letter type is part of the body, so the list's size counts it.
std::vector<uint8_t> list(const char* type, const std::vector<uint8_t>& content) {
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), content.begin(), content.end());
  std::vector<uint8_t> chunk;
  putChunk(chunk, "LIST", body);
  return chunk;
}
std::vector<uint8_t> strl(const char* type, uint32_t scale, uint32_t rate, uint32_t length) {
  std::vector<uint8_t> strh(type, type + 4);
  // Fills up to offset 20, where scale, rate, start and length follow in that order; the header is
  // then filled to 56 bytes.
  strh.resize(20, 0);
  put32(strh, scale);
  put32(strh, rate);
  put32(strh, 0);
  put32(strh, length);
  strh.resize(56, 0);
  std::vector<uint8_t> content;
  putChunk(content, "strh", strh);
  putChunk(content, "strf", std::vector<uint8_t>(5, 0));  // odd size: padded
  return list("strl", content);
}
std::vector<uint8_t> avi(const std::vector<uint8_t>& hdrlContent) {
  std::vector<uint8_t> body{'A', 'V', 'I', ' '};
  std::vector<uint8_t> junk;
  putChunk(junk, "JUNK", std::vector<uint8_t>(3, 0));
  body.insert(body.end(), junk.begin(), junk.end());
  auto hdrl = list("hdrl", hdrlContent);
  body.insert(body.end(), hdrl.begin(), hdrl.end());
  std::vector<uint8_t> file;
  putChunk(file, "RIFF", body);
  return file;
}

TEST(AviStreamHeader, FirstVideoStreamHeaderAsStored) {
  fixtures::FixtureDir dir;
  std::vector<uint8_t> content;
  putChunk(content, "avih", std::vector<uint8_t>(56, 0));
  // The sound stream comes first and a second video stream last, so taking the wrong one shows in
  // the numbers. 30000 over 1001 must also come back unreduced.
  for (const auto& s : {strl("auds", 1, 44100, 9999), strl("vids", 1001, 30000, 77), strl("vids", 1, 5, 3)})
    content.insert(content.end(), s.begin(), s.end());
  platform::StreamInfo info;
  ASSERT_TRUE(platform::ffmpeg::readAviVideoHeader(dir.makeFile("a.avi", avi(content)), info));
  EXPECT_EQ(info.dwScale, 1001u);
  EXPECT_EQ(info.dwRate, 30000u);
  EXPECT_EQ(info.dwLength, 77u);
}

TEST(AviStreamHeader, CutOrDamagedHeadersAreNotRead) {
  fixtures::FixtureDir dir;
  std::vector<uint8_t> content;
  auto s = strl("vids", 1, 15, 30);
  content.insert(content.end(), s.begin(), s.end());
  const auto whole = avi(content);
  platform::StreamInfo info;
  // Every cut short of the stream header, and sizes that claim too much.
  for (size_t cut = 0; cut < whole.size() - 20; ++cut) {
    // The file is 126 bytes and the stream header's body fills 56 to 111, so even the longest cut,
    // 105 bytes, ends inside it.
    std::vector<uint8_t> part(whole.begin(), whole.begin() + cut);
    EXPECT_FALSE(platform::ffmpeg::readAviVideoHeader(dir.makeFile("cut.avi", part), info)) << cut;
  }
  // Where the file's size fields stand, and whether the header is still
  // found when one claims too much.
  const std::map<size_t, bool> sizeFields = {
      {4, true},     // RIFF: not relied on
      {16, false},   // JUNK before the list
      {28, true},    // LIST hdrl: walked as far as was read
      {40, false},   // LIST strl
      {52, false},   // strh
      {116, true},   // strf: after the header
  };
  // Steps of 4 meet every size field, because the JUNK chunk's 3 bytes are padded to 4.
  for (size_t at = 4; at + 4 <= whole.size(); at += 4) {
    SCOPED_TRACE(at);
    auto damaged = whole;
    const uint32_t huge = 0xFFFFFFF0u;
    std::memcpy(&damaged[at], &huge, 4);
    // Cleared so that values from an earlier round cannot satisfy the checks below.
    info = {};
    const bool found = platform::ffmpeg::readAviVideoHeader(dir.makeFile("damaged.avi", damaged), info);
    const auto field = sizeFields.find(at);
    if (field == sizeFields.end()) continue;  // other fields: only must not crash
    EXPECT_EQ(found, field->second);
    if (found) {
      EXPECT_EQ(info.dwScale, 1u);
      EXPECT_EQ(info.dwRate, 15u);
      EXPECT_EQ(info.dwLength, 30u);
    }
  }
  EXPECT_FALSE(platform::ffmpeg::readAviVideoHeader(dir.path() + "/missing.avi", info));
}

}  // namespace
