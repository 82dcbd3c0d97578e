// The main frame's commands on the current view: Print Current View, Graph Current View and
// Reset All Graphs.
#pragma once

class QWidget;

void OnPrintCurrentView(QWidget* frame);
void OnGraphCurrentView(QWidget* frame);
void OnResetAllGraphs(QWidget* frame);

// Hands the three to the main frame; the desk program calls it before the frame is built.
// Print Current View asks for the view's print options before it prints.
void InstallViewCommands();
