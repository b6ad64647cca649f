#pragma once

// True when the processor runs the instructions the pixel loops are built
// with: on x86, MMX and SSE2 (both asked of CPUID); elsewhere the loops fall
// back to plain code and the test passes.
bool hasMmx();

// The test in force can be replaced, for tests of a start on a processor
// without them; nullptr restores the real one.
using ProcessorTest = bool (*)();
void setProcessorTest(ProcessorTest test);

// The real test, whatever is installed.
bool processorHasPixelInstructions();
