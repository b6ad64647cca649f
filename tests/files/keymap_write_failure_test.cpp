// A disk that fills up while a keymap is written, made with a file-size limit
// in a child process (the limit and its signal stay in the child).
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files_fixture.h"
#include "platform/message_box.h"

namespace {

constexpr rlim_t FILE_LIMIT = 200;  // bytes: less than the keymap below

class KeymapWriteFailureTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    // About 40 * 50 bytes, well past the limit.
    for (int i = 0; i < 40; ++i) keymap().assignClip(Keymap::keyCodeForIndex(i), "/clips/" + std::string(30, 'a' + i % 26) + ".avi");
    keymap().currentBank = 5;
    keymap().dirty = true;
    host.fileName = "before.kmp";
  }

  // Runs body in a child whose files cannot grow past FILE_LIMIT; the child's
  // checks report through its exit status (0 when all held).
  int inFullDisk(const std::function<bool()>& body) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
      rlimit limit{FILE_LIMIT, FILE_LIMIT};
      setrlimit(RLIMIT_FSIZE, &limit);
      _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  static bool report(bool condition, const char* what) {
    if (!condition) std::fprintf(stderr, "child: %s\n", what);
    return condition;
  }

  bool keymapKept() {
    return report(keymap().dirty, "dirty cleared") && report(clipCount() == 40, "clips lost") &&
           report(host.fileName == "before.kmp", "name changed");
  }
  bool onlyBoxWasWriteError(const std::string& file) {
    const auto boxes = dialogs.boxesShown();
    return report(!boxes.empty(), "no box") &&
           report(boxes.back().box.caption == "保存エラー", "last box is not the write error") &&
           report(boxes.back().box.text == "キーマップを保存できませんでした.\n" + file, "write error text") &&
           report(boxes.back().box.buttons == platform::MessageButtons::Ok, "write error buttons") &&
           report(dialogs.errors.empty() && dialogs.scriptUsedUp(), "script not followed");
  }
  size_t filesInFolder() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
  }
};

TEST_F(KeymapWriteFailureTest, NewFileIsNotReportedAndNotLeftBehind) {
  const std::string file = path("new.kmp");
  EXPECT_EQ(inFullDisk([&] {
              return report(files().writeKeymapFile(file) == 0, "write reported") &&
                     report(!std::filesystem::exists(file), "file left") && keymapKept();
            }),
            0);
  EXPECT_EQ(filesInFolder(), 0u);
  // Without the limit the same keymap writes.
  EXPECT_EQ(files().writeKeymapFile(file), 1);
}

TEST_F(KeymapWriteFailureTest, SaveToANewNameShowsTheFailureAndKeepsTheKeymap) {
  const std::string file = path("new.kmp");
  EXPECT_EQ(inFullDisk([&] {
              dialogs.chooseFile(file);
              dialogs.answerBox(platform::MESSAGE_OK);
              return report(files().saveKeymap() == 0, "save reported") && keymapKept() &&
                     onlyBoxWasWriteError(file) && report(dialogs.boxesShown().size() == 1, "boxes");
            }),
            0);
  EXPECT_EQ(filesInFolder(), 0u);
}

TEST_F(KeymapWriteFailureTest, InterruptedOverwriteLeavesTheOldFileAsItWas) {
  const std::string file = path("old.kmp");
  const std::vector<uint8_t> old = {'V', 'L', 'X', 'K', 'E', 'Y', '_', 'v', '0', '1', 0, 0, 1, 0, 2, 0};
  writeBytes(file, old);
  EXPECT_EQ(inFullDisk([&] {
              dialogs.chooseFile(file);
              dialogs.answerBox(platform::MESSAGE_YES);  // overwrite
              dialogs.answerBox(platform::MESSAGE_OK);   // the write error
              return report(files().saveKeymap() == 0, "save reported") && keymapKept() &&
                     onlyBoxWasWriteError(file);
            }),
            0);
  EXPECT_EQ(readBytes(file), old);
  EXPECT_EQ(filesInFolder(), 1u);  // no temporary file left
}

TEST_F(KeymapWriteFailureTest, NewOrExitAfterAFailedSaveKeepsTheKeymap) {
  const std::string file = path("new.kmp");
  EXPECT_EQ(inFullDisk([&] {
              dialogs.answerBox(platform::MESSAGE_YES);  // save first?
              dialogs.chooseFile(file);
              dialogs.answerBox(platform::MESSAGE_OK);  // the write error
              const bool newKept = report(files().newKeymap() == 0, "new went on") && keymapKept();
              dialogs.answerBox(platform::MESSAGE_YES);
              dialogs.chooseFile(file);
              dialogs.answerBox(platform::MESSAGE_OK);
              return newKept && report(files().confirmExit() == 0, "exit allowed") && keymapKept() &&
                     report(dialogs.errors.empty() && dialogs.scriptUsedUp(), "script not followed");
            }),
            0);
  EXPECT_EQ(filesInFolder(), 0u);
}

}  // namespace
