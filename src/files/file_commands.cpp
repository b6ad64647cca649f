#include "files/file_commands.h"

FileCommands::FileCommands() = default;
FileCommands::~FileCommands() = default;
