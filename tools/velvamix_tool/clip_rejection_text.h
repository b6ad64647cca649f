#pragma once
#include <string>

struct ClipAcceptance;

// A refused clip's reason as the tool prints it: the failed test's name,
// then what frame 0 held where that adds anything, e.g.
// "bit count (16, needs 24)", or what the path is when it is no regular
// file: "not a regular file: a named pipe".
std::string describeRejection(const ClipAcceptance& acceptance);
