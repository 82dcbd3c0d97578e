/*
 * Keeps the command table in a function-local static, built on first use, so registering also
 * works during static initialisation; registering an id again replaces its command.
 */
#include "FrameCommands.h"

namespace {

std::map<int, FrameCommand>& Commands()
{
    static std::map<int, FrameCommand> commands;
    return commands;
}

} // namespace

void RegisterFrameCommand(int id, FrameCommand command)
{
    if (command)
        Commands()[id] = std::move(command);
    else
        Commands().erase(id);
}

const std::map<int, FrameCommand>& FrameCommands()
{
    return Commands();
}
