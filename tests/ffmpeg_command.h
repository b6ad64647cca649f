#pragma once
// Fixtures made by the ffmpeg command, for test programs built with
// VELVAMIX_FFMPEG_PATH (the command found at configure time).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#ifdef VELVAMIX_FFMPEG_PATH
// Runs ffmpeg quietly with arguments (a shell command line's rest); the test
// fails if it does.
inline void ffmpeg(const std::string& arguments) {
  const std::string command =
      std::string(VELVAMIX_FFMPEG_PATH) + " -nostdin -loglevel error -y " + arguments + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}
#endif
