/*
 * Gives a fuzz target a second mode, chosen at startup: write its seed corpus and quit, or fuzz as
 * usual.
 */
#include "FuzzSupport.h"

// libFuzzer calls this once before the first input.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    if (const char* seeds = std::getenv ("MORVEX_FUZZ_WRITE_SEEDS"))
    {
        const juce::File folder { juce::String (juce::CharPointer_UTF8 (seeds)) };
        folder.createDirectory();
        const int count = fuzz_support::writeSeeds (folder);
        std::printf ("wrote %d seed inputs to %s\n", count, folder.getFullPathName().toRawUTF8());
        // Returning here instead would let libFuzzer go on to fuzz.
        std::exit (0);
    }
    return 0;
}
