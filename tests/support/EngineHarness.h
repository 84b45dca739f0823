#pragma once

// The Morvex processor in the shared test harness.

#include "MorvexAudioProcessor.h"
#include "ProcessorHarness.h"

namespace testing_support
{
using EngineHarness = ProcessorHarness<MorvexAudioProcessor>;
} // namespace testing_support
