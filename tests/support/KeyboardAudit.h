#pragma once

#include <string>
#include <vector>

class QWidget;

// Two controls of one window that answer the same key where both can be reached at once: a
// mnemonic or shortcut Qt would treat as ambiguous, so that neither works.
struct KeyClash {
    std::string key;
    std::string first;
    std::string second;
};

// The clashes of a window (a main window, a dialog or a popup menu) and of every menu it holds.
// Controls on different pages of one stack never show together and so never clash; a key of a
// PaneShortcut is taken inside its pane before the window's keys and clashes only there.
std::vector<KeyClash> FindKeyClashes(QWidget& window);

// Controls the Tab key reaches that a screen reader could only call by their kind.
std::vector<std::string> FindUnnamedControls(QWidget& window);

std::string Describe(const std::vector<KeyClash>& clashes);
