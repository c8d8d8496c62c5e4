#include "survey/resources/WavemapResources.h"

#include <QtGlobal>

// A resource bundle in a static library is only linked in when something names it. The macro
// must stand outside any namespace.
static bool RegisterBundle()
{
    Q_INIT_RESOURCE(wavemap);
    return true;
}

void InitWavemapResources()
{
    [[maybe_unused]] static const bool registered = RegisterBundle();
}
