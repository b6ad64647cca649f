// Feeds arbitrary bytes to the take reader and checks that what it accepts
// is written back to a file that reads to the same take, and that what it
// refuses comes with a message.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "takes/take.h"
#include "takes/take_file.h"

namespace {

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "take_fuzz: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Take take;
  std::string error;
  if (!parseTakeText(text, take, error)) {
    check(!error.empty(), "a refusal without a message");
    check(take == Take(), "a refused take left something behind");
    return 0;
  }
  check(take.lengthMs >= take.lastEventMs(), "the length is shorter than the events");
  const std::string written = writeTakeText(take);
  Take again;
  check(parseTakeText(written, again, error), "a written take does not read back");
  check(again == take, "a written take reads back differently");
  return 0;
}
