#pragma once
#include <string>

// Pieces of paths as the file commands use them; "/" separates folders.

// Everything after the last "/" (the whole path when it has none).
std::string fileNamePart(const std::string& path);
// From the last "." of the file-name part on (".kmp"), or empty.
std::string extensionPart(const std::string& path);
// The folder, one "/" and the name; a folder that ends in "/" keeps it, so
// the result then holds two in a row.
std::string joinPath(const std::string& folder, const std::string& name);
