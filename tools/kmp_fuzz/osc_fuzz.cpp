// Feeds arbitrary bytes to the OSC server as one packet off the wire (from a
// peer on this computer, so a subscription in it is kept), lets any bundle
// it held for a later time tag come due, and translates every message it
// queued, as the frame tick would.
#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "backends/liblo/liblo_osc_server.h"
#include "perform/osc_address.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::liblo::LibloOscServer server;
  sockaddr_in sender{};
  sender.sin_family = AF_INET;
  sender.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sender.sin_port = htons(9001);
  server.takePacket(data, size, &sender);
  // The wait the server's thread would poll for, then every held bundle due.
  (void)server.releaseDue(std::chrono::steady_clock::now());
  (void)server.releaseDue(std::chrono::steady_clock::time_point::max());
  std::vector<platform::OscMessage> batch(64);
  size_t count = 0;
  while ((count = server.readMessages(batch.data(), batch.size())) > 0) {
    for (size_t i = 0; i < count; ++i) (void)translateOsc(batch[i]);
  }
  return 0;
}
