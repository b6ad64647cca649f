#pragma once
#include <cstdint>
#include <ostream>
#include <string>

// A one-line progress bar, redrawn in place. Shown only when enabled (the
// tool enables it when the standard error is a terminal); otherwise it writes
// nothing at all.
class ProgressBar {
 public:
  // unit follows the count ("12/300 frames").
  ProgressBar(std::ostream& out, uint64_t total, bool enabled, std::string unit = "frames");
  virtual ~ProgressBar();  // ends the line if one was drawn

  void update(uint64_t done);
  void finish();

 private:
  void draw(uint64_t done);

  std::ostream& out_;
  uint64_t total_;
  std::string unit_;
  bool enabled_;
  bool drawn_ = false;
  int lastPermille_ = -1;
};

// Whether the standard error is a terminal.
bool standardErrorIsTerminal();
