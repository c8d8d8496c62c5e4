#pragma once

#include <QString>

// Where a data file shipped with the program ("tips.txt", "scan.bmp", "TestData.dat") is found:
// the current directory first, then the installed data directory (share/wavemap), then, for a
// program run from its build tree, the source tree's data folder. A name found nowhere comes
// back as it was given, so that opening it fails and reports the name.
QString LocateDataFile(const QString& name);
