#pragma once

#include <QCoreApplication>

// Socket tests need an application object for their event loop; one serves the whole run.
inline void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "measure_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}
