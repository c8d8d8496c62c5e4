#include "platform/ErrorText.h"

#include <string.h>

std::string ErrorText(int error)
{
    char buffer[256] = {};
    // The GNU strerror_r: it returns the text, which need not be in the buffer.
    return strerror_r(error, buffer, sizeof buffer);
}
