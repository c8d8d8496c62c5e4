/*
 * Prints status texts by length, since a string_view needs no terminator.
 */
#include "reflector/app/StdoutStatus.h"

#include <cstdio>

void CStdoutStatus::SetStatus(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
