// The processor that the Quandrel application and the Quandrel VST3 module host.

#include "TranswaveAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TranswaveAudioProcessor();
}
