#pragma once

// Choice texts of the Morvex parameter layout. The stored value of a choice parameter is
// its index, so the order of every list is part of the saved state.

#include <juce_core/juce_core.h>

namespace morvex
{
constexpr int numInsertEffects = 41;
constexpr int numReverbVariations = 8;
constexpr int numModSources = 25;

extern const char* const insertEffectChoiceTexts[numInsertEffects];
extern const char* const reverbVariationChoiceTexts[numReverbVariations];

juce::StringArray scanStyleChoices();
juce::StringArray noiseFilterTypeChoices();
juce::StringArray filterTypeChoices();
juce::StringArray lfoShapeChoices();
juce::StringArray syncValueChoices();       // "Free" then the 12 note values
juce::StringArray arpRateChoices();         // the 12 note values
juce::StringArray velocityCurveChoices();
juce::StringArray xDestinationChoices();
juce::StringArray arpModeChoices();
juce::StringArray arpRangeChoices();
juce::StringArray envModeChoices();
juce::StringArray effectBusChoices();
juce::StringArray reverbVariationChoices();
juce::StringArray modSourceChoices();
juce::StringArray insertEffectChoices();
} // namespace morvex
