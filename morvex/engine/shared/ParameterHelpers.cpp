/*
 * Builds the JUCE parameter objects for a plugin's layout and keeps plain atomic copies of the evo
 * curve points in step with their parameters. The factories hand ownership to the caller through
 * unique_ptr. Point identifiers are formatted in one function and parsed back in another, so
 * prefix and digits must change in both together. Mirrors are filled either one at a time from a
 * change notification or all at once from the parameter state.
 */
#include "ParameterHelpers.h"

#include <cstdlib>

namespace morvex
{
juce::NormalisableRange<float> makeRange (float start, float end, float interval, float skew)
{
    // The last argument turns symmetric skew off, so the skew bends the range from its start and
    // not around its centre.
    return juce::NormalisableRange<float> (start, end, interval, skew, false);
}

std::unique_ptr<juce::AudioParameterFloat> makeFloatParameter (const char* identifier, const char* name,
                                                               juce::NormalisableRange<float> range, float defaultValue)
{
    // The 0 beside the identifier is JUCE's version hint, the same in every factory here. Audio
    // Unit builds order parameters by it, so raising it for one parameter can move that parameter
    // in a host's list.
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { identifier, 0 }, name, range, defaultValue);
}

std::unique_ptr<juce::AudioParameterChoice> makeChoiceParameter (const char* identifier, const char* name,
                                                                 const juce::StringArray& choices, int defaultIndex)
{
    return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { identifier, 0 }, name, choices, defaultIndex);
}

std::unique_ptr<juce::AudioParameterFloat> makeEvoPointParameter (juce::String identifier,
                                                                  juce::NormalisableRange<float> range, float defaultValue)
{
    // The name shows the same text as the identifier. It is copied in its own statement because
    // the next one moves from the identifier, and argument evaluation order is not fixed.
    auto name = identifier;
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { std::move (identifier), 0 },
                                                        std::move (name), range, defaultValue);
}

std::unique_ptr<juce::AudioParameterInt> makeIntParameter (juce::String identifier, juce::String name,
                                                           int minimum, int maximum, int defaultValue)
{
    return std::make_unique<juce::AudioParameterInt> (juce::ParameterID { std::move (identifier), 0 },
                                                      std::move (name), minimum, maximum, defaultValue);
}

std::unique_ptr<juce::AudioParameterFloat> makeNamedFloatParameter (juce::String identifier, juce::String name,
                                                                    juce::NormalisableRange<float> range, float defaultValue)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { std::move (identifier), 0 },
                                                        std::move (name), range, defaultValue);
}

std::unique_ptr<juce::AudioParameterChoice> makeNamedChoiceParameter (juce::String identifier, juce::String name,
                                                                      const juce::StringArray& choices, int defaultIndex)
{
    return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { std::move (identifier), 0 },
                                                         std::move (name), choices, defaultIndex);
}

std::unique_ptr<juce::AudioParameterBool> makeBoolParameter (const char* identifier, const char* name, bool defaultValue)
{
    return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { identifier, 0 }, name, defaultValue);
}

juce::String evoPointIdentifier (int index, bool curveB)
{
    // Index 7 on curve A gives evoPoint_07. Padding only sets a minimum width, so 100 would keep
    // its three digits.
    return juce::String (curveB ? "evoPointB_" : "evoPoint_") + juce::String (index).paddedLeft ('0', 2);
}

// Accepts a change of any parameter and ignores those whose identifier has neither point prefix.
void mirrorEvoPointChange (EvoPointMirrors& curveA, EvoPointMirrors& curveB, const juce::String& parameterID, float value)
{
    const auto store = [value] (EvoPointMirrors& curve, const char* digits)
    {
        // Reads base 10 whatever the leading zeros, so "08" is 8.
        const long index = std::atol (digits);
        // An index beyond the curve is dropped, which keeps the write inside the array.
        if (index >= 0 && index < (long) curve.size())
            curve[(size_t) index].exchange (value);
    };

    // 10 and 9 are the prefix lengths, leaving just the digits. The prefixes differ at their ninth
    // character, so no identifier matches both.
    if (parameterID.startsWith ("evoPointB_"))
        store (curveB, parameterID.toRawUTF8() + 10);
    else if (parameterID.startsWith ("evoPoint_"))
        store (curveA, parameterID.toRawUTF8() + 9);
}

// Point by point, not as one atomic snapshot: a concurrent reader can see new and old points
// mixed. Building the identifiers creates strings, which can allocate, so this does not belong on
// the audio thread.
void syncEvoPointMirrors (juce::AudioProcessorValueTreeState& state, EvoPointMirrors& curveA, EvoPointMirrors& curveB)
{
    // A point without a parameter yields a null pointer and its mirror keeps the value it had.
    for (int i = 0; i < (int) curveA.size(); ++i)
        if (const auto* p = state.getRawParameterValue (evoPointIdentifier (i, false)))
            curveA[(size_t) i].store (p->load());
    for (int i = 0; i < (int) curveB.size(); ++i)
        if (const auto* p = state.getRawParameterValue (evoPointIdentifier (i, true)))
            curveB[(size_t) i].store (p->load());
}
} // namespace morvex
