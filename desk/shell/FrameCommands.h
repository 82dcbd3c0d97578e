// Commands of the main frame that windows outside the shell run: each registers its handler
// before the frame is built, and the frame enables and runs it like its own.
#pragma once

#include <functional>
#include <utility>
#include <vector>

class QWidget;

using FrameCommandHandler = std::function<void(QWidget* frame)>;

// Registers (or, given an empty function, removes) the handler of a command id.
void RegisterFrameCommand(int id, FrameCommandHandler handler);
// The registered commands, in the order of their first registration.
const std::vector<std::pair<int, FrameCommandHandler>>& RegisteredFrameCommands();
