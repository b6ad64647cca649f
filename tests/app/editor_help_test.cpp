/*
 * Drives the running editor through window messages and commands, and checks the help it gives:
 * the key guide and the tooltips. The fixture installs an in-memory clip store and a key guide
 * service that records instead of displaying, so a test can place clips, send a mouse position and
 * compare the text that comes back. Guide contents are read straight from performanceKeyGuide,
 * which takes the keymap. Most expectations depend on the keymap's currentBank, so tests set it
 * before placing a clip or hovering.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/editor_tooltips.h"
#include "app/key_guide_rows.h"
#include "app_fixture.h"
#include "panel/panel.h"
#include "perform/dik_codes.h"
#include "platform/key_guide.h"
#include "resources/commands.h"
#include "support/memory_clips.h"

namespace {

using platform::memory::MemoryClips;

// Keeps every guide it is asked to show.
class RecordingKeyGuide : public platform::KeyGuideService {
 public:
  // The two vectors grow together, so owners[i] belongs to guides[i].
  void show(platform::WindowHandle owner, const platform::KeyGuide& guide) override {
    owners.push_back(owner);
    guides.push_back(guide);
  }
  std::vector<platform::WindowHandle> owners;
  std::vector<platform::KeyGuide> guides;
};

// Flattens the sections and rows into one set, so a code listed in several rows counts once and
// callers can test membership directly.
std::set<uint8_t> guideCodes(const platform::KeyGuide& guide) {
  std::set<uint8_t> codes;
  for (const auto& section : guide.sections)
    for (const auto& row : section.rows) codes.insert(row.codes.begin(), row.codes.end());
  return codes;
}

// Frames per second are rate / scale and seconds are frames * scale / rate, which lets 30000/1001
// stand for 29.97 fps without rounding. No picture size is set here.
platform::StreamInfo clipInfo(uint32_t rate, uint32_t scale, uint32_t frames) {
  platform::StreamInfo info;
  info.dwRate = rate;
  info.dwScale = scale;
  info.dwLength = frames;
  return info;
}

class EditorHelpTest : public AppFixture {
 protected:
  // The services below are members, so they are already installed when the editor starts here.
  void SetUp() override {
    AppFixture::SetUp();
    startEditor();
  }

  // A clip on panel key index in the bank shown, its thumbnail (and facts)
  // built as the editor builds them.
  void placeClip(int index, const std::string& path) {
    // The key code carries no bank; a test that wants another bank must change currentBank before
    // calling this.
    const uint8_t code = Keymap::keyCodeForIndex(index);
    g_app->keymap->assignClip(code, path);
    g_app->keymap->refreshSlot(g_app->keymap->currentBank, code);
  }

  std::string tooltipAt(int x, int y) {
    // Starts non-empty so that an expected "" proves the handler cleared the text, not merely that
    // it left it alone.
    std::string text = "untouched";
    platform::MessageParams params;
    params.lParam = platform::makeMouseParam(x, y);
    params.tooltipText = &text;
    EXPECT_EQ(send(platform::WM_TOOLTIP, params), platform::MESSAGE_HANDLED);
    return text;
  }

  // The middle of panel key index.
  static std::pair<int, int> keyPoint(int index) {
    int x = 0;
    int y = 0;
    Panel::keyOrigin(index, x, y);
    return {x + 16, y + 12};
  }

  RecordingKeyGuide keyGuide;
  MemoryClips clips;
  // Declared last because it holds pointers to keyGuide and clips: members are built in order and
  // destroyed in reverse, so both outlive it.
  platform::ScopedServices helpServices{platform::servicesWith({.clips = &clips, .keyGuide = &keyGuide})};
};

TEST_F(EditorHelpTest, TheQuestionMarkButtonOpensTheKeyGuideOwnedByTheEditor) {
  send(platform::WM_LBUTTONDOWN, {.lParam = platform::makeMouseParam(595, 20)});
  send(platform::WM_LBUTTONUP, {.lParam = platform::makeMouseParam(595, 20)});
  // The click only queues the command; the test then runs it by hand to see the guide shown.
  ASSERT_EQ(mainWindow()->postedCommands, std::vector<int>{CMD_KEY_GUIDE});
  EXPECT_TRUE(keyGuide.guides.empty()) << "posted, not run inside the click";

  EXPECT_EQ(command(CMD_KEY_GUIDE), platform::MESSAGE_HANDLED);
  ASSERT_EQ(keyGuide.guides.size(), 1u);
  EXPECT_EQ(keyGuide.owners[0], g_mainWindow);
  EXPECT_EQ(keyGuide.guides[0].title, "キーガイド");
}

TEST_F(EditorHelpTest, WithoutAKeyGuideServiceTheCommandDoesNothing) {
  // Copies the installed services and removes just one, so the rest of the editor keeps working as
  // before.
  platform::Services without = platform::services();
  without.keyGuide = nullptr;
  const platform::ScopedServices installed(without);
  EXPECT_EQ(command(CMD_KEY_GUIDE), platform::MESSAGE_HANDLED);
  EXPECT_TRUE(keyGuide.guides.empty());
}

TEST_F(EditorHelpTest, TheKeyGuideExplainsEveryKeyThePerformanceAnswers) {
  const platform::KeyGuide guide = performanceKeyGuide(g_app->keymap.get());
  const std::set<uint8_t> listed = guideCodes(guide);
  // Every preset key (effects, blend modes, banks, level, latch) of a fresh keymap.
  Keymap presets;
  // A separate keymap, so the codes come from the presets themselves and not from the editor's own
  // state.
  presets.installPresets();
  int presetKeys = 0;
  for (int code = 1; code < SLOT_TABLE_SIZE; ++code) {
    const KeySlot* slot = presets.slots[0][code].get();
    if (!slot) continue;
    // Counted so that the loop cannot pass by finding no presets at all.
    ++presetKeys;
    EXPECT_TRUE(listed.count(static_cast<uint8_t>(code))) << "preset key 0x" << std::hex << code;
  }
  EXPECT_GT(presetKeys, 0);
  for (int index = 0; index < KEYS_PER_BANK; ++index)
    EXPECT_TRUE(listed.count(Keymap::keyCodeForIndex(index))) << "clip key " << index;
  EXPECT_TRUE(listed.count(DIK_TAB)) << "tap tempo";
  EXPECT_TRUE(listed.count(DIK_F4)) << "leaving with Alt+F4";
  for (const auto& section : guide.sections) {
    EXPECT_FALSE(section.heading.empty());
    for (const auto& row : section.rows) {
      EXPECT_FALSE(row.keys.empty());
      EXPECT_FALSE(row.meaning.empty()) << row.keys;
    }
  }
}

TEST_F(EditorHelpTest, TheBanksLineNamesTheBanksThatHoldClips) {
  // Finds the line by its F12 code instead of its wording, and builds the guide anew on each call
  // so that it reflects the clips placed since.
  auto banksLine = [] {
    for (const auto& section : performanceKeyGuide(g_app->keymap.get()).sections)
      for (const auto& row : section.rows)
        if (std::find(row.codes.begin(), row.codes.end(), DIK_F12) != row.codes.end()) return row.meaning;
    return std::string("no banks line");
  };
  EXPECT_EQ(banksLine().find("F1"), std::string::npos) << banksLine();
  clips.addClip("/clips/a.avi", clipInfo(25, 1, 25), std::vector<std::vector<uint8_t>>{});
  placeClip(0, "/clips/a.avi");
  // Banks count from 0, so bank 2 is the one named F3.
  g_app->keymap->currentBank = 2;
  placeClip(5, "/clips/a.avi");
  g_app->keymap->currentBank = 0;
  // The closing parenthesis is part of the match: it shows that the list ends at F3 and names no
  // further bank.
  EXPECT_NE(banksLine().find("F1, F3)"), std::string::npos) << banksLine();
}

TEST_F(EditorHelpTest, AKeyNamesItsClipByTheVideoAPreparedCopyCameFrom) {
  const std::vector<uint8_t> frame = platform::memory::packBitmap(320, 240, 24);
  // A prepared copy whose name is its hash, made from the user's sunset.mp4.
  clips.addClip("/cache/clips/3f9a0c.avi", clipInfo(30000, 1001, 372), {frame});
  clips.setSourcePath("/cache/clips/3f9a0c.avi", "/home/user/videos/sunset.mp4");
  clips.addClip("/home/user/loop.avi", clipInfo(25, 1, 50), {frame});
  clips.addClip("/home/user/broken.avi", clipInfo(25, 1, 50), std::vector<std::vector<uint8_t>>{});  // frame 0 never decodes
  placeClip(0, "/cache/clips/3f9a0c.avi");
  placeClip(1, "/home/user/loop.avi");
  placeClip(2, "/home/user/broken.avi");
  // Taken after the clips are placed, so that only opens caused by hovering would change the
  // count.
  const int opensBefore = clips.openCount("/cache/clips/3f9a0c.avi");

  struct Case {
    int index;
    const char* text;
  };
  // For the first clip, 372 * 1001 / 30000 is 12.41 seconds, shown as 12.4, and 30000 / 1001 is
  // 29.97. The second gives 50 / 25 = 2, written without a decimal.
  const Case cases[] = {
      {0, "sunset.mp4\n12.4 秒、29.97 fps、320×240"},
      {1, "loop.avi\n2 秒、25 fps、320×240"},
      {2, "broken.avi\n開けないクリップです"},
      {3, ""},  // an empty key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const auto [x, y] = keyPoint(c.index);
    EXPECT_EQ(tooltipAt(x, y), c.text);
  }
  EXPECT_EQ(clips.openCount("/cache/clips/3f9a0c.avi"), opensBefore) << "hovering opens nothing";

  // Another bank shows other keys; a moved clip takes its facts along.
  g_app->keymap->currentBank = 1;
  EXPECT_EQ(tooltipAt(keyPoint(0).first, keyPoint(0).second), "");
  g_app->keymap->currentBank = 0;
  // The destination comes first: the clip on key 0 goes to key 7.
  g_app->keymap->moveSlot(Keymap::keyCodeForIndex(7), Keymap::keyCodeForIndex(0));
  EXPECT_EQ(tooltipAt(keyPoint(7).first, keyPoint(7).second), "sunset.mp4\n12.4 秒、29.97 fps、320×240");
  // Nothing while a thumbnail is dragged.
  g_app->panel->dragging = true;
  EXPECT_EQ(tooltipAt(keyPoint(1).first, keyPoint(1).second), "");
}

TEST_F(EditorHelpTest, ButtonsAndBoxesSayWhatTheyDo) {
  clips.addClip("/clips/a.avi", clipInfo(25, 1, 25), std::vector<std::vector<uint8_t>>{});
  placeClip(0, "/clips/a.avi");
  placeClip(1, "/clips/a.avi");
  std::set<std::string> seen;
  // Fails on an empty text and on one already in seen, so each place may be passed only once. It
  // returns the text for callers that check the wording too.
  auto expectOwnText = [&](int x, int y, const char* what) {
    const std::string text = tooltipAt(x, y);
    EXPECT_FALSE(text.empty()) << what;
    EXPECT_TRUE(seen.insert(text).second) << what << " says what another place says: " << text;
    return text;
  };
  // Buttons are 22 pixels apart and numbered from 1, so button 1 is probed at y 24 and button 2 at
  // y 46.
  for (int button = 1; button <= SIDE_BUTTON_COUNT; ++button)
    expectOwnText(596, 22 * button + 2, ("side button " + std::to_string(button)).c_str());
  EXPECT_NE(tooltipAt(596, 22 * 6 + 2).find("Alt+F4"), std::string::npos);
  // The count is of keys, not of different clips: the same file on two keys gives 2.
  EXPECT_EQ(expectOwnText(bankLightLeft(0) + 5, 24, "F1"), "F1: このバンクを表示 (クリップ: 2)");
  EXPECT_EQ(expectOwnText(bankLightLeft(11) + 5, 24, "F12"), "F12: このバンクを表示 (クリップ: 0)");
  for (const platform::Rect& box : {AUTOPILOT_BOX, STOP_BOX, PLAY_BOX, MODE_BOX})
    expectOwnText(box.left + 3, box.top + 3, "a box right of the F-keys");
  expectOwnText(200, 40, "KEY SET");
  // The gaps say nothing.
  EXPECT_EQ(tooltipAt(163, 24), "");
  EXPECT_EQ(tooltipAt(500, 200), "");
}

}  // namespace
