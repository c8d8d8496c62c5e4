#pragma once

#include <string>
#include <string_view>

// Text taken from the network, made safe to print or show: every byte outside printable ASCII
// becomes \xHH, so escape sequences cannot reach a terminal and nothing invisible reaches a label.
std::string PrintableText(std::string_view raw);
