#pragma once

// Circular float buffer with a fractional, linearly interpolated read: the memory of the
// insert effects' delays, choruses and pitch shifter. Only setLength allocates; write and
// read are real-time safe, and a non-finite sample or delay can never lodge in the buffer
// or send a read out of bounds.

#include <cstdint>
#include <vector>

class DelayLine
{
public:
    // Sizes the buffer to `samples` (at least 0) and clears it. The only allocating call.
    void setLength (int samples);

    // Zeros the buffer and rewinds the write position.
    void clear();

    // Stores v and advances; ignored while the line has no length. A non-finite v stores 0.
    void write (float v);

    // The sample written `delay` samples before the next write position, interpolated.
    // Delays outside the line wrap around it; a non-finite delay reads 0.
    float read (double delay) const;

    int getLength() const { return length; }
    int getWriteIndex() const { return writeIndex; }

private:
    std::vector<float> buffer;
    int32_t writeIndex = 0;
    int32_t length = 0;
};
