#include "progress_bar.h"

#include <unistd.h>

#include <string>

namespace {
constexpr int BAR_WIDTH = 40;
}

ProgressBar::ProgressBar(std::ostream& out, uint64_t total, bool enabled, std::string unit)
    : out_(out), total_(total), unit_(std::move(unit)), enabled_(enabled) {}

ProgressBar::~ProgressBar() { finish(); }

void ProgressBar::update(uint64_t done) {
  if (!enabled_ || total_ == 0) return;
  int permille = static_cast<int>(done * 1000 / total_);
  if (permille == lastPermille_) return;  // redraw only when the figure moves
  lastPermille_ = permille;
  draw(done);
}

void ProgressBar::finish() {
  if (drawn_) out_ << '\n' << std::flush;
  drawn_ = false;
}

void ProgressBar::draw(uint64_t done) {
  int filled = static_cast<int>(done * BAR_WIDTH / total_);
  out_ << "\r[" << std::string(filled, '#') << std::string(BAR_WIDTH - filled, '.') << "] " << done << "/" << total_
       << " " << unit_ << std::flush;
  drawn_ = true;
}

bool standardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }
