#pragma once

#include <QString>

class QLineEdit;

// The characters of `text` a survey file cannot hold (its texts are code page 1252), each once,
// in the order they appear.
QString CharactersOutsideCp1252(const QString& text);

// Keeps a text field to what a survey file can hold: other characters are taken out as they are
// typed or pasted, and a tip at the field names them, so the field never shows one text while
// the file would keep another.
void GuardCp1252(QLineEdit& field);
