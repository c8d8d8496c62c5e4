#pragma once

#include <string>

// The text of an errno value. Unlike std::strerror, safe while other threads ask for one too.
std::string ErrorText(int error);
