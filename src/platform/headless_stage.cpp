/*
 * Holds the installed maker in an atomic, so one thread may set it while others read.
 */
#include "platform/headless_stage.h"

#include <atomic>

namespace platform {
namespace {
std::atomic<HeadlessStageMaker> g_maker{nullptr};
}

HeadlessStageMaker headlessStageMaker() { return g_maker.load(); }
void setHeadlessStageMaker(HeadlessStageMaker maker) { g_maker.store(maker); }

}  // namespace platform
