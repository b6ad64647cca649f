#include "app/has_mmx.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {
ProcessorTest g_processorTest = nullptr;

#if defined(__i386__) || defined(__x86_64__)
constexpr unsigned EDX_MMX = 1u << 23;
constexpr unsigned EDX_SSE2 = 1u << 26;
#endif
}  // namespace

bool processorHasPixelInstructions() {
#if defined(__i386__) || defined(__x86_64__)
  // __get_cpuid_max toggles the ID flag first (on 32-bit x86) and gives 0 when
  // there is no CPUID instruction.
  if (__get_cpuid_max(0, nullptr) < 1) return false;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  return (edx & EDX_MMX) != 0 && (edx & EDX_SSE2) != 0;
#else
  return true;
#endif
}

bool hasMmx() { return g_processorTest ? g_processorTest() : processorHasPixelInstructions(); }

void setProcessorTest(ProcessorTest test) { g_processorTest = test; }
