#pragma once

#include <cstdint>
#include <variant>

#include <QByteArray>

class QIODevice;

// Why an SVG plan is refused before Qt reads it.
enum class SvgRefusal {
    // It names a file or an address: a plan must not pull in (and hand on in exports and
    // reports) pictures it does not hold, nor wait on a pipe it names.
    OutsideReference,
    // It is, or unpacks to, more than kMaxSvgPlanBytes.
    TooLarge,
    Unreadable,
};

// Far more than any drawn plan needs; an svgz that inflates beyond it is refused while inflating.
inline constexpr std::int64_t kMaxSvgPlanBytes = std::int64_t{32} << 20;

// The plan's SVG text, unpacked when gzip-compressed (svgz), once it is known to refer to nothing
// outside itself: references must be fragments ("#id") or data: URIs.
std::variant<QByteArray, SvgRefusal> ReadSelfContainedSvg(QIODevice& device);
