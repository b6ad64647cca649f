#pragma once
#include <cstdint>
#include <ostream>
#include <string>

// How a progress bar shows: redrawn in place on one line (a terminal), one
// line at each tenth of the way (a log file or a pipe), or not at all.
enum class ProgressOutput { NONE, IN_PLACE, LINES };

// IN_PLACE when the standard error is a terminal, otherwise elsewhere.
ProgressOutput standardErrorProgress(ProgressOutput elsewhere);

// A bar of fixed width and a figure, then a label:
//   COUNT    "[########            ] 120/300 frames"
//   PERCENT  "[########            ] 40 % beach.mp4"
class ProgressBar {
 public:
  enum class Figure { COUNT, PERCENT };
  ProgressBar(std::ostream& out, uint64_t total, ProgressOutput output, Figure figure, std::string label);
  virtual ~ProgressBar();  // ends the line if one was drawn in place

  void update(uint64_t done);
  void finish();

 private:
  std::ostream& out_;
  uint64_t total_;
  ProgressOutput output_;
  Figure figure_;
  std::string label_;
  bool drawn_ = false;
  int lastStep_ = -1;
};
