// A test controller: sends MIDI bytes to the port whose name starts with
// PORT, on the JACK server in force.
//   midi_send PORT BYTE...   (bytes in hex, e.g. 90 2e 64)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <RtMidi.h>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: midi_send PORT BYTE...\n");
    return 2;
  }
  try {
    RtMidiOut out(RtMidi::UNIX_JACK, "midi-send");
    const std::string wanted = argv[1];
    for (unsigned i = 0; i < out.getPortCount(); ++i) {
      if (out.getPortName(i).rfind(wanted, 0) != 0) continue;
      out.openPort(i, "out");
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      std::vector<unsigned char> bytes;
      for (int a = 2; a < argc; ++a) bytes.push_back(static_cast<unsigned char>(std::strtoul(argv[a], nullptr, 16)));
      out.sendMessage(&bytes);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      return 0;
    }
    std::fprintf(stderr, "midi_send: no port %s\n", argv[1]);
  } catch (const RtMidiError& e) {
    std::fprintf(stderr, "midi_send: %s\n", e.what());
  }
  return 1;
}
