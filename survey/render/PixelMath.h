#pragma once

#include <array>
#include <cstdint>

#include "survey/render/GouraudFill.h"

// Fixed-point colour channels and the packed-pixel arithmetic shared by the layer loops.
namespace pixel {

inline constexpr int kFraction = 16;
inline constexpr std::int32_t kHalf = 1 << (kFraction - 1);

using Channels = std::array<std::int32_t, 3>;

// The ramp's channels at pixel x, carrying the rounding half.
inline Channels RampAt(const ChannelRamp& ramp, int x)
{
    const std::int32_t k = x - ramp.x0;
    return {ramp.start[0] + ramp.step[0] * k + kHalf, ramp.start[1] + ramp.step[1] * k + kHalf,
            ramp.start[2] + ramp.step[2] * k + kHalf};
}

// A constant colour as channels carrying the rounding half.
inline Channels FixedOf(std::uint32_t rgb)
{
    return {static_cast<std::int32_t>((rgb >> 16) & 0xff) << kFraction | kHalf,
            static_cast<std::int32_t>((rgb >> 8) & 0xff) << kFraction | kHalf,
            static_cast<std::int32_t>(rgb & 0xff) << kFraction | kHalf};
}

// Channels already carrying the rounding half.
inline std::uint32_t PackFixed(std::int32_t r, std::int32_t g, std::int32_t b)
{
    return 0xff000000u | (static_cast<std::uint32_t>(r >> kFraction) << 16) |
           (static_cast<std::uint32_t>(g >> kFraction) << 8) |
           static_cast<std::uint32_t>(b >> kFraction);
}

inline constexpr std::uint32_t kLaneMask = 0x00ff00ffu;

// Blend at alpha 128: x * 128 + y * 127 as shifts, two channels at a time in 16-bit lanes,
// divided by 255 with rounding. For words already split into lanes (nothing above each lane's
// low byte), single pixels and vectors of them alike.
template <typename Word> [[gnu::always_inline]] inline Word BlendSplitHalf(Word s, Word d)
{
    const Word t = (s << 7) + (d << 7) - d + 0x00800080u;
    return ((t + ((t >> 8) & kLaneMask)) >> 8) & kLaneMask;
}

// The same for packed pixels: red and blue, or green and alpha after a shift by 8.
inline std::uint32_t BlendLanesHalf(std::uint32_t src, std::uint32_t dst)
{
    return BlendSplitHalf(src & kLaneMask, dst & kLaneMask);
}

inline std::uint32_t BlendHalf(std::uint32_t src, std::uint32_t dst)
{
    return 0xff000000u | BlendLanesHalf(src, dst) | (BlendLanesHalf(src >> 8, dst >> 8) << 8);
}

} // namespace pixel
