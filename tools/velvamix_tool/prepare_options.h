#pragma once
#include <ostream>
#include <string>

#include "files/clip_preparation.h"

// How the tool prepares videos, shared by prepare and keymap make --prepare.
struct PrepareOptions {
  platform::PrepareSettings settings;
  std::string folder;
};

// The settings of --fit and --quality (empty: the default); a bad value is a
// UsageError of subcommand.
PrepareOptions parsePrepareOptions(const std::string& subcommand, const std::string& fit, const std::string& quality);

// One preparation with a progress bar on err: in place on a terminal, else a
// line at each tenth.
ClipPreparation prepareWithBar(const std::string& video, const PrepareOptions& options, std::ostream& err);
