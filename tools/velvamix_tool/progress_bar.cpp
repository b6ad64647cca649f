/*
 * Draws progress as text, in place or line by line. update turns the amount done into a step
 * number and writes only when that differs from the last one, so it can be called for every frame.
 * finish ends a line drawn in place; the destructor calls it too, and a second call writes
 * nothing.
 */
#include "progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <string>

namespace {
constexpr int BAR_WIDTH = 20;
// In place the bar moves by the thousandth; as lines, by the tenth, so a log
// gets at most eleven lines a bar.
constexpr uint64_t IN_PLACE_STEPS = 1000;
constexpr uint64_t LINE_STEPS = 10;

// Needs total above 0 and done no larger than total, which update sees to; otherwise the count of
// blanks would wrap around. 120 of 300 gives 120 * 20 / 300 = 8 marks and 12 blanks.
std::string barText(uint64_t done, uint64_t total, ProgressBar::Figure figure, const std::string& label) {
  const auto filled = static_cast<size_t>(done * BAR_WIDTH / total);
  std::string line = "[" + std::string(filled, '#') + std::string(BAR_WIDTH - filled, ' ') + "] ";
  if (figure == ProgressBar::Figure::PERCENT)
    line += std::to_string(done * 100 / total) + " %";
  else
    line += std::to_string(done) + "/" + std::to_string(total);
  return line + " " + label;
}

}  // namespace

ProgressOutput standardErrorProgress(ProgressOutput elsewhere) {
  return ::isatty(STDERR_FILENO) == 1 ? ProgressOutput::IN_PLACE : elsewhere;
}

ProgressBar::ProgressBar(std::ostream& out, uint64_t total, ProgressOutput output, Figure figure, std::string label)
    : out_(out), total_(total), output_(output), figure_(figure), label_(std::move(label)) {}

ProgressBar::~ProgressBar() { finish(); }

void ProgressBar::update(uint64_t done) {
  if (output_ == ProgressOutput::NONE || total_ == 0) return;
  done = std::min(done, total_);
  const uint64_t steps = output_ == ProgressOutput::LINES ? LINE_STEPS : IN_PLACE_STEPS;
  // As lines with a total of 300, 29 is still step 0 and 30 is step 1. lastStep_ starts at -1, so
  // the first call draws even at 0.
  const int step = static_cast<int>(done * steps / total_);
  if (step == lastStep_) return;  // drawn again only when the figure moves on
  lastStep_ = step;
  if (output_ == ProgressOutput::LINES) {
    out_ << barText(done, total_, figure_, label_) << '\n' << std::flush;
  } else {
    // The carriage return does not clear the line; the new text covers the old one as long as done
    // does not go down.
    out_ << '\r' << barText(done, total_, figure_, label_) << std::flush;
    drawn_ = true;
  }
}

void ProgressBar::finish() {
  if (drawn_) out_ << '\n' << std::flush;
  drawn_ = false;
}
