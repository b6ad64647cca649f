#pragma once
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

// One key change of a scripted performance: at frame tick `frame`, the key
// `code` goes down or up.
struct ScriptedKeyEvent {
  uint32_t frame = 0;
  bool down = false;
  uint8_t code = 0;
  int line = 0;  // where it stands in the events file, from 1
};

// An events file: one event per line, "FRAME down KEY" or "FRAME up KEY";
// "#" starts a comment; blank lines are skipped. KEY is read by parseKey
// (dik_names.h). Lines need not come in frame order: the events are sorted by
// frame, keeping file order within a frame.
struct EventScript {
  std::vector<ScriptedKeyEvent> events;

  // The events of one frame, in order, as [first, last) indices; events must
  // have been sorted (parseEventScript does).
  struct Range {
    size_t first;
    size_t last;
  };
  Range frameRange(uint32_t frame) const;
};

// Parses the whole stream. On a malformed line returns false and sets error to
// "line L: what is wrong" (the first bad line).
bool parseEventScript(std::istream& in, EventScript& script, std::string& error);
