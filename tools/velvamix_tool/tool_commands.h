#pragma once
#include <ostream>
#include <string>
#include <vector>

// The subcommands. Each takes the arguments after its name, writes its
// results to out and its complaints to err, and returns the exit status
// (0 success, 1 failure); a command line it cannot follow throws UsageError.
int runCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runThumbnailCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runKeymapCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runPrepareCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runRenderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runTempoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Whole tool: dispatches on args[0].
int runTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
