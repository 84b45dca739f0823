#pragma once

// The few operating-system services the instruments need, on juce::File.

#include <juce_core/juce_core.h>

namespace platform
{
// The user's Documents folder; an empty juce::File when the system cannot tell.
juce::File getDocumentsFolder();

bool isExistingDirectory (const juce::File& f);
bool isExistingFile (const juce::File& f);
} // namespace platform
