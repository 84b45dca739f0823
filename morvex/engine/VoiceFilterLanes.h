#pragma once

// A voice's two stereo 4-pole filters run as four lanes side by side (oscillator A left,
// A right, B left, B right), so one vector operation does what four scalar biquad ticks
// would. Each lane computes exactly the scalar FourPoleFilter arithmetic, in the same
// order, and clears its own history when it turns non-finite. The lanes are a working
// copy for the length of a block: loaded from the voice's FourPoleFilters before the
// render and stored back after it, so between blocks the filters hold the state.

#include "FourPoleFilter.h"

#include <cstdint>
#include <cstring>

using FloatLanes = float __attribute__ ((vector_size (16)));
using MaskLanes = std::int32_t __attribute__ ((vector_size (16)));

#include "BiquadLanes.inc"

struct alignas (16) VoiceFilterLanes
{
    struct Stage
    {
        FloatLanes x1 {}, x2 {}, y1 {}, y2 {};
        FloatLanes b0 { 1.0f, 1.0f, 1.0f, 1.0f }, b1 {}, b2 {}, a1 {}, a2 {};
    };

    Stage stages[2];

    // Histories and coefficients of both filters into the lanes.
    void load (const FourPoleFilter& a, const FourPoleFilter& b)
    {
        loadStage (stages[0], a.stage1, b.stage1);
        loadStage (stages[1], a.stage2, b.stage2);
    }

    // Histories back into the filters (their coefficients are already theirs).
    void store (FourPoleFilter& a, FourPoleFilter& b) const
    {
        storeStage (stages[0], a.stage1, b.stage1);
        storeStage (stages[1], a.stage2, b.stage2);
    }

    // After filter A (pair 0) or B (pair 1) computed new coefficients.
    void loadCoefficients (const FourPoleFilter& f, int pair)
    {
        const int l = 2 * pair, r = l + 1;
        const BiquadStage* from[2] = { &f.stage1, &f.stage2 };
        for (int k = 0; k < 2; ++k)
        {
            auto& s = stages[k];
            s.b0[l] = s.b0[r] = from[k]->b0;
            s.b1[l] = s.b1[r] = from[k]->b1;
            s.b2[l] = s.b2[r] = from[k]->b2;
            s.a1[l] = s.a1[r] = from[k]->a1;
            s.a2[l] = s.a2[r] = from[k]->a2;
        }
    }

    // One sample of all four lanes through stage 1, then stage 2.
    FloatLanes process (FloatLanes x)
    {
        return tick (stages[1], tick (stages[0], x));
    }

private:
    static FloatLanes tick (Stage& s, FloatLanes x)
    {
        return biquadLanes (s.b0, s.b1, s.b2, s.a1, s.a2, s.x1, s.x2, s.y1, s.y2, x);
    }

    static void loadStage (Stage& s, const BiquadStage& a, const BiquadStage& b)
    {
        s.x1 = FloatLanes { a.x1L, a.x1R, b.x1L, b.x1R };
        s.x2 = FloatLanes { a.x2L, a.x2R, b.x2L, b.x2R };
        s.y1 = FloatLanes { a.y1L, a.y1R, b.y1L, b.y1R };
        s.y2 = FloatLanes { a.y2L, a.y2R, b.y2L, b.y2R };
        s.b0 = FloatLanes { a.b0, a.b0, b.b0, b.b0 };
        s.b1 = FloatLanes { a.b1, a.b1, b.b1, b.b1 };
        s.b2 = FloatLanes { a.b2, a.b2, b.b2, b.b2 };
        s.a1 = FloatLanes { a.a1, a.a1, b.a1, b.a1 };
        s.a2 = FloatLanes { a.a2, a.a2, b.a2, b.a2 };
    }

    static void storeStage (const Stage& s, BiquadStage& a, BiquadStage& b)
    {
        a.x1L = s.x1[0]; a.x1R = s.x1[1]; b.x1L = s.x1[2]; b.x1R = s.x1[3];
        a.x2L = s.x2[0]; a.x2R = s.x2[1]; b.x2L = s.x2[2]; b.x2R = s.x2[3];
        a.y1L = s.y1[0]; a.y1R = s.y1[1]; b.y1L = s.y1[2]; b.y1R = s.y1[3];
        a.y2L = s.y2[0]; a.y2R = s.y2[1]; b.y2L = s.y2[2]; b.y2R = s.y2[3];
    }
};
