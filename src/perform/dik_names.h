#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "perform/dik_codes.h"

// Key names as the performer writes them: the DIK name without its DIK_
// prefix ("Q", "LCONTROL", "F1", "1"). Case is ignored; a DIK_ prefix is
// accepted too.
std::optional<uint8_t> dikCodeForName(std::string_view name);
// The name of a code, or an empty view when the code has none.
std::string_view dikNameForCode(uint8_t code);
// A key as the program writes it: its name, or "0x" and two upper-case hex
// digits for a code without one (what parseKey reads back).
std::string keyText(uint8_t code);

// A key as an events file or --at writes it: a name, a decimal code or a 0x
// hex code (0..255). A single digit is the digit key's name ("1" is DIK_1,
// code 2); codes below 10 are written as hex or with a leading zero ("0x01",
// "01").
std::optional<uint8_t> parseKey(std::string_view text);
