#pragma once
#include <string>

// A stream's URL as it may be logged or shown: the last path element (the
// stream key), a password before the host and the values of the query's
// passphrase and streamid replaced by "****" (a URL without a scheme is
// taken as a path). Nothing else changes.
std::string maskedUrl(const std::string& url);
