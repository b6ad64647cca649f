#pragma once

// The output name of a render that means standard output (a pipe, say).
inline constexpr char STANDARD_OUTPUT_NAME[] = "-";
