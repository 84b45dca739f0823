#include "TranswaveAudioProcessor.h"
#include "ParameterHelpers.h"

#include <cstdlib>

// The two evo curves: atomic mirrors of the 64 point parameters, which the render and the
// editor read without locks.

void TranswaveAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    auto store = [newValue] (std::array<std::atomic<float>, numEvoPoints>& curve, const char* digits)
    {
        const long index = std::atol (digits);
        if (index >= 0 && index < numEvoPoints)
            curve[(size_t) index].exchange (newValue);
    };

    if (parameterID.startsWith ("evoPointB_"))
        store (evoCurveB, parameterID.toRawUTF8() + 10);
    else if (parameterID.startsWith ("evoPoint_"))
        store (evoCurveA, parameterID.toRawUTF8() + 9);
}

void TranswaveAudioProcessor::syncEvoPointsFromParameters()
{
    for (int i = 0; i < numEvoPoints; ++i)
        if (const auto* p = apvts.getRawParameterValue (morvex::evoPointIdentifier (i, false)))
            evoCurveA[(size_t) i].store (p->load());
    for (int i = 0; i < numEvoPoints; ++i)
        if (const auto* p = apvts.getRawParameterValue (morvex::evoPointIdentifier (i, true)))
            evoCurveB[(size_t) i].store (p->load());
}

void TranswaveAudioProcessor::setEvoPoint (int index, float value, bool curveB)
{
    value = value > 0.0f ? juce::jmin (value, 1.0f) : 0.0f; // NaN counts as 0
    index = juce::jlimit (0, numEvoPoints - 1, index);

    (curveB ? evoCurveB : evoCurveA)[(size_t) index].exchange (value);

    if (auto* p = apvts.getParameter (morvex::evoPointIdentifier (index, curveB)))
        p->setValueNotifyingHost (value);
}

float TranswaveAudioProcessor::evoCurveValue (float x, bool curveB) const
{
    return curvePointValue (curveB ? evoCurveB : evoCurveA, x, value (curveB ? pEvoSteppedB : pEvoStepped) > 0.5f);
}
