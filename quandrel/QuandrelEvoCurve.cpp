#include "TranswaveAudioProcessor.h"
#include "ParameterHelpers.h"

// The two evo curves: atomic mirrors of the 64 point parameters, which the render and the
// editor read without locks.

void TranswaveAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    morvex::mirrorEvoPointChange (evoCurveA, evoCurveB, parameterID, newValue);
}

void TranswaveAudioProcessor::syncEvoPointsFromParameters()
{
    morvex::syncEvoPointMirrors (apvts, evoCurveA, evoCurveB);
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
