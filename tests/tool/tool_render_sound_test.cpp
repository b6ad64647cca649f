// A take with a sound line renders through the built tool into a video that
// carries the sound from the take's first tick, as long as the pictures;
// --no-sound and a sound file that is gone leave the pictures alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../render/test_clips.h"
#include "tool_runner.h"

#ifdef VELVAMIX_FFMPEG_PATH
namespace {

constexpr int RATE = 48000;
constexpr int FRAMES = 60;
constexpr int FPS = 30;

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// The first audio stream of video as mono floats at RATE; false when it has
// none.
bool decodedSound(const std::string& video, const std::string& raw, std::vector<float>& samples) {
  if (!run(std::string(VELVAMIX_FFMPEG_PATH) + " -nostdin -loglevel quiet -y -i '" + video +
           "' -map 0:a:0 -f f32le -ac 1 -ar " + std::to_string(RATE) + " '" + raw + "'"))
    return false;
  const std::string bytes = readWholeFile(raw);
  samples.resize(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return true;
}

double firstClickSeconds(const std::vector<float>& samples) {
  for (size_t i = 0; i < samples.size(); ++i)
    if (std::fabs(samples[i]) > 0.3f) return static_cast<double>(i) / RATE;
  return -1.0;
}

class ToolRenderSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClipImage frame;
    frame.fill(200, 100, 7);
    clip = folder.path("c.avi");
    ASSERT_TRUE(writeRawAvi(clip, {frame, frame}, 10, 1));
    // Three seconds of silence with a click at 1.2 s, stereo, as a take's
    // recording is.
    sound = folder.path("t.flac");
    ASSERT_TRUE(run(std::string(VELVAMIX_FFMPEG_PATH) +
                    " -nostdin -loglevel error -y -f lavfi -i \"aevalsrc='if(between(t,1.2,1.204),0.9,0)':d=3:s=" +
                    std::to_string(RATE) + "\" -ac 2 '" + sound + "'"));
  }

  // The take's first tick is 1.0 s of the program clock and its sound's
  // first sample was heard at 0.5 s: the click falls 0.7 s into the video.
  std::string take(const std::string& soundPath) {
    const std::string path = folder.path("t.take");
    writeWholeFile(path, "velvamix-take 1\nlength 2000\nclip 0 0 " + clip + "\nstart 1000\nsound 500000 0 -1 " +
                             soundPath + "\n0 down 1\n");
    return path;
  }

  ScratchFolder folder;
  std::string clip, sound;
};

TEST_F(ToolRenderSoundTest, TheVideoCarriesTheSoundFromTheFirstTickAsLongAsThePictures) {
  const std::string t = take(sound);
  for (const char* name : {"out.mkv", "out.mp4"}) {
    SCOPED_TRACE(name);
    const std::string video = folder.path(name);
    ToolRun render = runVelvamixTool({"render", "--take", t, "--frames", std::to_string(FRAMES), "--fps",
                                      std::to_string(FPS), "--video", video});
    ASSERT_EQ(render.status, 0) << render.err;
    EXPECT_EQ(render.err.find("warning"), std::string::npos) << render.err;
    std::vector<float> samples;
    ASSERT_TRUE(decodedSound(video, folder.path("out.raw"), samples));
    const double seconds = static_cast<double>(samples.size()) / RATE;
    EXPECT_NEAR(seconds, static_cast<double>(FRAMES) / FPS, 1.0 / FPS);
    EXPECT_NEAR(firstClickSeconds(samples), 0.7, 0.003);
  }
}

TEST_F(ToolRenderSoundTest, NoSoundAndAGoneSoundFileLeaveThePicturesWithoutSound) {
  struct Case {
    const char* what;
    std::string soundPath;
    bool noSound;
    bool warned;
  };
  const std::vector<Case> cases = {{"--no-sound", sound, true, false},
                                   {"the sound file is gone", folder.path("gone.flac"), false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string video = folder.path("silent.mkv");
    std::vector<std::string> args = {"render", "--take", take(c.soundPath), "--frames", std::to_string(FRAMES),
                                     "--fps", std::to_string(FPS), "--video", video};
    if (c.noSound) args.push_back("--no-sound");
    ToolRun render = runVelvamixTool(args);
    ASSERT_EQ(render.status, 0) << render.err;
    EXPECT_EQ(render.err.find("warning") != std::string::npos, c.warned) << render.err;
    std::vector<float> samples;
    EXPECT_FALSE(decodedSound(video, folder.path("silent.raw"), samples));
    ASSERT_TRUE(run(std::string(VELVAMIX_FFMPEG_PATH) + " -nostdin -loglevel error -i '" + video +
                    "' -map 0:v:0 -f null -"));
  }
}

}  // namespace
#endif
