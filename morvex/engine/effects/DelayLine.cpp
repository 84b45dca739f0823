#include "DelayLine.h"

#include <algorithm>
#include <cmath>

void DelayLine::setLength (int samples)
{
    length = std::max (0, samples);
    buffer.assign (static_cast<size_t> (length), 0.0f);
    writeIndex = 0;
}

void DelayLine::clear()
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
}

void DelayLine::write (float v)
{
    if (length <= 0)
        return;

    buffer[static_cast<size_t> (writeIndex)] = std::isfinite (v) ? v : 0.0f;

    if (++writeIndex >= length)
        writeIndex = 0;
}

float DelayLine::read (double delay) const
{
    if (length <= 0 || ! std::isfinite (delay))
        return 0.0f;

    const auto len = static_cast<double> (length);
    double p = static_cast<double> (writeIndex) - delay;

    // One wrap covers every delay up to a line length; anything further goes through fmod
    // instead of a loop, which would never end for huge delays.
    if (p < 0.0)
        p += len;
    else if (p >= len)
        p -= len;

    if (! (p >= 0.0 && p < len))
    {
        p = std::fmod (p, len);
        if (p < 0.0)
            p += len;
        if (! (p >= 0.0 && p < len))
            p = 0.0;
    }

    const auto i = static_cast<int32_t> (p);
    const double f = p - static_cast<double> (i);
    const auto next = i + 1 >= length ? 0 : i + 1;
    return static_cast<float> ((1.0 - f) * buffer[static_cast<size_t> (i)]
                               + f * buffer[static_cast<size_t> (next)]);
}
