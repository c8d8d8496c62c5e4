#pragma once

#include <string>

#include <QString>

#include "survey/document/Cp1252.h"

// The document's code page 1252 texts as the widgets show them, and back.
inline QString FromCp1252(const std::string& bytes)
{
    return QString::fromStdString(Cp1252ToUtf8(bytes));
}

inline std::string ToCp1252(const QString& text)
{
    return Utf8ToCp1252(text.toStdString());
}
