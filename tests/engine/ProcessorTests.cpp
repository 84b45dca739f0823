#include <gtest/gtest.h>

#include "AllocationGuard.h"
#include "MorvexAudioProcessor.h"

TEST (Processor, ReportsName)
{
    MorvexAudioProcessor p;
    EXPECT_EQ (p.getName(), juce::String ("Morvex Transwave Engine"));
}
