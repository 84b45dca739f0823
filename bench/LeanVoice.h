#pragma once

// The yardstick for the render benchmark: the leanest voice of the same shape as a Morvex
// layer voice. Two oscillators, each with two interpolated reads crossfaded between
// neighbouring frames, a stereo four-pole low-pass and one envelope; no modulation, no
// per-sample coefficients. Its cost per voice-sample on the machine at hand puts the
// renderer's figure in proportion, whatever the machine.

#include "FourPoleFilter.h"

#include <chrono>
#include <cmath>
#include <vector>

namespace lean
{
struct Oscillator
{
    const float* table = nullptr;
    double phase = 0.0, increment = 0.0;
    float position = 0.0f, positionStep = 0.0f; // frame position, moving through the table

    float next (int frames, int cycle)
    {
        const int f = static_cast<int> (position);
        const float crossfade = position - static_cast<float> (f);
        const int g = f + 1 < frames ? f + 1 : f;
        const double x = phase * cycle;
        const int j = static_cast<int> (x);
        const float t = static_cast<float> (x - j);
        const int k = j + 1 < cycle ? j + 1 : 0;
        const float* a = table + f * cycle;
        const float* b = table + g * cycle;
        const float va = a[j] + (a[k] - a[j]) * t;
        const float vb = b[j] + (b[k] - b[j]) * t;

        phase += increment;
        if (phase >= 1.0)
            phase -= 1.0;
        position += positionStep;
        if (position >= static_cast<float> (frames - 1) || position < 0.0f)
        {
            positionStep = -positionStep;
            position += 2.0f * positionStep;
        }
        return va + (vb - va) * crossfade;
    }
};

struct Voice
{
    Oscillator a, b;
    FourPoleFilter filter;
    float envelope = 0.0f, attackStep = 0.0f, decay = 0.0f, sustain = 0.0f;
    bool attacking = true;
    float panA = 0.3f, panB = 0.7f, cutoff = 2000.0f;

    void render (float* left, float* right, int n, int frames, int cycle, double rate)
    {
        filter.setCoefficients (FourPoleFilter::lowPass, cutoff, 0.9f, rate);
        for (int i = 0; i < n; ++i)
        {
            if (attacking)
            {
                envelope += attackStep;
                if (envelope >= 1.0f)
                    envelope = 1.0f, attacking = false;
            }
            else
                envelope = sustain + (envelope - sustain) * decay;

            const float oa = a.next (frames, cycle) * envelope;
            const float ob = b.next (frames, cycle) * envelope;
            float l = oa * (1.0f - panA) + ob * (1.0f - panB);
            float r = oa * panA + ob * panB;
            l = filter.stage2.processLeft (filter.stage1.processLeft (l));
            r = filter.stage2.processRight (filter.stage1.processRight (r));
            left[i] += l;
            right[i] += r;
        }
    }
};

// `voices` lean voices reading `tables` (eight copies of one table, as the patch's slots hold
// them), rendered a few blocks at a time so that the caller can interleave them with the
// patch: on a shared machine both then see the same neighbours.
class Ensemble
{
public:
    Ensemble (const std::vector<std::vector<float>>& tablesToRead, int frameCount, int cycleSize, int voices,
              double sampleRate = 48000.0, int blockSize = 512)
        : tables (tablesToRead), frames (frameCount), cycle (cycleSize), rate (sampleRate), block (blockSize),
          pool (static_cast<size_t> (voices)), left (static_cast<size_t> (blockSize)), right (static_cast<size_t> (blockSize))
    {
        for (int v = 0; v < voices; ++v)
        {
            auto& voice = pool[static_cast<size_t> (v)];
            const double frequency = 110.0 * std::pow (2.0, (v % 12) / 12.0 + v / 12);
            const size_t slot = static_cast<size_t> ((v % 4) * 2);
            voice.a.table = tables[slot % tables.size()].data();
            voice.b.table = tables[(slot + 1) % tables.size()].data();
            voice.a.increment = frequency / rate;
            voice.b.increment = frequency * 1.003 / rate;
            voice.a.positionStep = static_cast<float> (frames) / static_cast<float> (rate * (2.0 + v % 3));
            voice.b.positionStep = voice.a.positionStep * 0.7f;
            voice.attackStep = 1.0f / static_cast<float> (0.01 * rate);
            voice.decay = 0.9999f;
            voice.sustain = 0.6f;
            voice.cutoff = 800.0f + 150.0f * static_cast<float> (v);
        }
    }

    // Renders `blocks` blocks and returns the seconds it took.
    double render (int blocks)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < blocks; ++k)
        {
            std::fill (left.begin(), left.end(), 0.0f);
            std::fill (right.begin(), right.end(), 0.0f);
            for (auto& voice : pool)
                voice.render (left.data(), right.data(), block, frames, cycle, rate);
            sink = sink + left[0] + right[static_cast<size_t> (block - 1)];
        }
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    int voiceCount() const { return static_cast<int> (pool.size()); }

private:
    const std::vector<std::vector<float>>& tables;
    int frames, cycle;
    double rate;
    int block;
    std::vector<Voice> pool;
    std::vector<float> left, right;
    volatile float sink = 0.0f;
};
} // namespace lean
