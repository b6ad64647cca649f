/*
 * Makes a stream address fit to show by replacing its password, last path element and passphrase
 * or streamid values with asterisks. The address is split into authority, path and query, each
 * masked by its own helper, and joined again in the same order.
 */
#include "stream/masked_url.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {
constexpr std::string_view MASK = "****";

// Compares without regard to ASCII case; the casts matter because tolower is undefined for
// negative char values.
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// user:password@host -> user:****@host
std::string maskedAuthority(std::string_view authority) {
  // The last '@' ends the user part, so a password may contain one: user:p@ss@host becomes
  // user:****@host.
  const size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return std::string(authority);
  const size_t colon = authority.substr(0, at).find(':');
  if (colon == std::string_view::npos) return std::string(authority);
  return std::string(authority.substr(0, colon + 1)) + std::string(MASK) + std::string(authority.substr(at));
}

// The last non-empty element; trailing slashes stay.
std::string maskedPath(std::string_view path) {
  size_t end = path.size();
  while (end > 0 && path[end - 1] == '/') --end;
  if (end == 0) return std::string(path);
  const size_t slash = path.rfind('/', end - 1);
  const size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  return std::string(path.substr(0, start)) + std::string(MASK) + std::string(path.substr(end));
}

// Pairs keep their order and separators: "mode=caller&streamid=abc" becomes
// "mode=caller&streamid=****".
std::string maskedQuery(std::string_view query) {
  std::string out;
  size_t start = 0;
  while (start <= query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string_view::npos) end = query.size();
    const std::string_view pair = query.substr(start, end - start);
    const size_t equals = pair.find('=');
    const std::string_view name = pair.substr(0, equals);
    if (equals != std::string_view::npos && (sameName(name, "passphrase") || sameName(name, "streamid"))) {
      out += std::string(name) + "=" + std::string(MASK);
    } else {
      out += std::string(pair);
    }
    if (end == query.size()) break;
    out += '&';
    start = end + 1;
  }
  return out;
}
}  // namespace

std::string maskedUrl(const std::string& url) {
  // No fragment: a '#' belongs to the value it is in (an SRT streamid such as
  // "#!::r=live/key" starts with one).
  const std::string_view all(url);
  // The query is cut off first, so slashes inside its values are not taken for path separators.
  const size_t question = all.find('?');
  const std::string_view beforeQuery = all.substr(0, question);
  const size_t schemeEnd = beforeQuery.find("://");
  // Without "://" the authority stays empty and everything before the query is masked as a path.
  size_t authorityStart = 0;
  size_t pathStart = 0;
  if (schemeEnd != std::string_view::npos) {
    authorityStart = schemeEnd + 3;
    // With no slash after the host, find gives npos and min turns it into the length, leaving an
    // empty path.
    pathStart = std::min(beforeQuery.find('/', authorityStart), beforeQuery.size());
  }
  std::string out(beforeQuery.substr(0, authorityStart));
  out += maskedAuthority(beforeQuery.substr(authorityStart, pathStart - authorityStart));
  out += maskedPath(beforeQuery.substr(pathStart));
  if (question != std::string_view::npos) out += "?" + maskedQuery(all.substr(question + 1));
  return out;
}
