// Feeds arbitrary bytes to the OSC server as one packet off the wire, then
// translates every message it queued, as the frame tick would.
#include <cstdint>
#include <vector>

#include "backends/liblo/liblo_osc_server.h"
#include "perform/osc_address.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::liblo::LibloOscServer server;
  server.takePacket(data, size);
  std::vector<platform::OscMessage> batch(64);
  size_t count = 0;
  while ((count = server.readMessages(batch.data(), batch.size())) > 0) {
    for (size_t i = 0; i < count; ++i) (void)translateOsc(batch[i]);
  }
  return 0;
}
