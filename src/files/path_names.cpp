/*
 * Cuts and joins paths as plain text, without consulting the disk.
 */
#include "files/path_names.h"

std::string fileNamePart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string extensionPart(const std::string& path) {
  const std::string name = fileNamePart(path);
  // Searching the name alone keeps folder dots out: "a.b/clip" has no extension.
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string joinPath(const std::string& folder, const std::string& name) {
  return folder + "/" + name;
}
