// Every Quandrel parameter at NaN, the infinities and +-1e30, through the host path and raw:
// the render stays finite.

#include "HostileParameters.h"
#include "QuandrelHarness.h"

#include <limits>

TEST (QuandrelHostileParameters, EveryParameterRendersFinite)
{
    testing_support::expectEveryParameterRendersFiniteAtHostileValues<TranswaveAudioProcessor> (
        [] (testing_support::ProcessorHarness<TranswaveAudioProcessor>& h)
        {
            h.loadSamples (0, testing_support::makeFrames (8, 256, [] (int f, double p) { return (float) ((f + 1) / 8.0 * std::sin (6.283185307 * p)); }), 256);
            h.loadSine (1, 512);
        },
        std::numeric_limits<float>::max());
}
