#pragma once
// The page windows as the tool window reaches them (editing/tool_window.h): the insert tool and
// pointer of every page window, the active page window, and rebuilding the open pages when the
// grid is shown or hidden.

// Installs the page windows' implementation for the tool window.
void installiereWerkzeugziel();
