#pragma once

#include <span>

// One command as menus and the toolbar show it. The prompt is the status-bar text, then
// optionally "\n" and the tooltip; the icon is a file under ":/wavemap/icons/".
struct CommandInfo {
    int id;
    const char* text;
    const char* prompt;
    const char* icon;
};

// A menu's title and entries: command identifiers, 0 for a separator.
struct MenuLayout {
    const char* title;
    std::span<const int> items;
};

struct Accelerator {
    const char* keys;
    int id;
};

std::span<const CommandInfo> FrameCommands();
std::span<const MenuLayout> MainMenuLayout();
std::span<const int> MainToolbarLayout();
std::span<const Accelerator> FrameAccelerators();
