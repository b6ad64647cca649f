/*
 * Reduces the clip acceptance test to 1 for accepted, otherwise 0.
 */
#include "clips/clip_acceptance.h"
#include "files/file_commands.h"

int FileCommands::validateClip(const std::string& path) { return testClipAcceptance(path).accepted() ? 1 : 0; }
