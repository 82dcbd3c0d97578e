/*
 * Keeps at most one handler for each command id in a single list, shared by registration and
 * lookup.
 */
#include "FrameCommands.h"

namespace {

std::vector<std::pair<int, FrameCommandHandler>>& Commands()
{
    static std::vector<std::pair<int, FrameCommandHandler>> commands; // built on first use
    return commands;
}

} // namespace

void RegisterFrameCommand(int id, FrameCommandHandler handler)
{
    auto& commands = Commands();
    for (auto it = commands.begin(); it != commands.end(); ++it)
        if (it->first == id) {
            // Replacing in place keeps the id's position, whereas removing it and registering
            // again moves it to the end.
            if (handler)
                it->second = std::move(handler);
            else
                commands.erase(it);
            return;
        }
    if (handler)
        commands.emplace_back(id, std::move(handler));
}

// This is the live list, not a copy: a later registration can invalidate iterators into it.
const std::vector<std::pair<int, FrameCommandHandler>>& RegisteredFrameCommands()
{
    return Commands();
}
