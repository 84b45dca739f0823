/*
 * Keeps atomic copies of two curves' points beside their parameters and reads a curve at a
 * position from 0 to 1. Parameter changes reach the copies through the mirror helpers, setEvoPoint
 * writes both the copy and the parameter, and evoCurveValue reads the copies.
 */
#include "MorvexAudioProcessor.h"
#include "ParameterHelpers.h"

void MorvexAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    morvex::mirrorEvoPointChange (evoCurveA, evoCurveB, parameterID, newValue);
}

void MorvexAudioProcessor::syncEvoPointsFromParameters()
{
    morvex::syncEvoPointMirrors (apvts, evoCurveA, evoCurveB);
}

void MorvexAudioProcessor::setEvoPoint (int index, float value, bool curveB)
{
    value = value < 0.0f ? 0.0f : juce::jmin (value, 1.0f);
    if (! (value >= 0.0f)) // NaN
        value = 0.0f;
    index = juce::jlimit (0, numEvoPoints - 1, index);

    (curveB ? evoCurveB : evoCurveA)[(size_t) index].exchange (value);

    // The point parameters range from 0 to 1, so the value is already normalised.
    if (auto* p = apvts.getParameter (morvex::evoPointIdentifier (index, curveB)))
        p->setValueNotifyingHost (value);
}

float MorvexAudioProcessor::evoCurveValue (float x, bool curveB) const
{
    const float p = x > 0.0f ? juce::jmin (x, 1.0f) * 31.0f : 0.0f; // NaN reads point 0 too
    const int i = p > 0.0f ? (int) p : 0;
    const int index = juce::jmin (i, 31);
    // At x = 1, p is 31 and both indices stay on the last point.
    const int next = juce::jmin (i + 1, 31);
    const auto& curve = curveB ? evoCurveB : evoCurveA;
    const float a = curve[(size_t) index].load (std::memory_order_relaxed);

    if (mainValue (curveB ? pEvoSteppedB : pEvoStepped) > 0.5f)
        return a;
    const float b = curve[(size_t) next].load (std::memory_order_relaxed);
    // For x = 0.5, p is 15.5, so the result lies halfway between points 15 and 16.
    return a + (p - (float) index) * (b - a);
}
