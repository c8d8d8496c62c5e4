#pragma once

class IViewPrompts;
class QWidget;

// The question asked before a measure first leaves its built-in values, by the Settings dialog
// and by fitting the ranges alike. True when the user answered Yes.
bool AskLeaveDefaults(IViewPrompts& prompts, QWidget* parent);
