// The reverb's eight lines side by side, width lines to a vector: the body both lane widths
// compile (HallReverbLanes4.cpp, HallReverbLanes8.cpp). Each lane computes exactly what the
// line-by-line loop of HallReverb.cpp computes, in the same order; the sines, the line reads
// and writes and the sum over all eight lines stay scalar.

namespace
{
using namespace lanes;

inline Floats finiteOrZero (Floats v) { return (v - v) == 0.0f ? v : Floats {}; }
} // namespace

template <>
void HallReverb::processLines<lanes::width> (float diffusedL, float diffusedR, float g, float m, double phaseStep,
                                             double depth, double size, std::array<float, numLines>& y)
{
    static_assert (numLines % width == 0);
    const double maxDelay = static_cast<double> (lineLength - 4);
    const auto len = static_cast<double> (lineLength);

    for (int first = 0; first < numLines; first += width)
    {
        const Doubles phase = wrapPhase (load<Doubles> (lineModPhase.data() + first) + phaseStep);
        store (lineModPhase.data() + first, phase);

        alignas (sizeof (Floats)) double sines[width];
        store (sines, splat (twoPi) * phase);
        for (int l = 0; l < width; ++l)
            sines[l] = std::sin (sines[l]);

        const Doubles swing = load<Doubles> (sines) * splat (depth)
                              + load<Doubles> (lineDelaySamples.data() + first) * splat (size);
        const Doubles held = select (swing < 16.0, splat (16.0), select (splat (maxDelay) < swing, splat (maxDelay), swing));
        const Doubles delay = select ((swing - swing) < 1.0, held, splat (16.0));

        const Ints written = load<Ints> (lineWriteIndex.data() + first);
        Doubles position = toDoubles (written) - delay;
        position = select (position < 0.0, position + len, position);
        position = select (position >= len, Doubles {}, position); // a tiny negative position rounds up to the length

        const Ints i0 = truncate (position);
        const Doubles f = position - toDoubles (i0);
        const Ints i1 = (i0 + 1) >= lineLength ? Ints {} : i0 + 1;

        alignas (sizeof (Floats)) double at0[width], at1[width];
        for (int l = 0; l < width; ++l)
        {
            const auto& line = lines[static_cast<size_t> (first + l)];
            at0[l] = line[static_cast<size_t> (i0[l])];
            at1[l] = line[static_cast<size_t> (i1[l])];
        }
        const Floats read = toFloats ((splat (1.0) - f) * load<Doubles> (at0) + f * load<Doubles> (at1));
        store (y.data() + first, read);
    }

    const float s = 0.25f * (y[0] + y[1] + y[2] + y[3] + y[4] + y[5] + y[6] + y[7]);

    alignas (sizeof (Floats)) float inputs[width];
    for (int l = 0; l < width; ++l)
        inputs[l] = l % 2 == 0 ? diffusedL : diffusedR; // width is even: lane parity is line parity

    for (int first = 0; first < numLines; first += width)
    {
        Floats damp = load<Floats> (lineDamp.data() + first);
        damp = finiteOrZero (damp + ((load<Floats> (y.data() + first) - s) - damp) * m);
        store (lineDamp.data() + first, damp);

        const Floats v = finiteOrZero (limit (-4.0f, 4.0f, damp * g + 0.5f * load<Floats> (inputs)));
        for (int l = 0; l < width; ++l)
        {
            const auto i = static_cast<size_t> (first + l);
            lines[i][static_cast<size_t> (lineWriteIndex[i])] = v[l];
            if (++lineWriteIndex[i] >= lineLength)
                lineWriteIndex[i] = 0;
        }
    }
}
