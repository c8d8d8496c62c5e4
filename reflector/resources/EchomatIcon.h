#pragma once

#include <QIcon>

// The program icon, drawn from the SVG compiled into the program.
QIcon EchomatIcon();
