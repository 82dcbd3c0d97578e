// Commands of the main frame that libraries above the shell carry out: the program installs
// them before the frame is built, and the frame runs each with itself as the parent window.
#pragma once

#include <functional>
#include <map>

class QWidget;

using FrameCommand = std::function<void(QWidget* frame)>;

// An empty command removes the entry.
void RegisterFrameCommand(int id, FrameCommand command);
const std::map<int, FrameCommand>& FrameCommands();
