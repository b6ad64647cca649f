#pragma once
#include <cstdint>
#include <string>

// A file's size as the user's language writes it: "512 バイト", "12.3 MB".
// Decimal units with one decimal place, as the desktop's file manager shows
// sizes; a size that would read 1000.0 of a unit reads in the next.
std::string fileSizeText(uint64_t bytes);
