#pragma once

// Block-rate constants of one Sound, computed once per block and read by every voice of it.
struct BlockCoefficients
{
    float ampADecay = 0.0f, ampARelease = 0.0f;
    float ampBDecay = 0.0f, ampBRelease = 0.0f;
    float filterDecay = 0.0f, filterRelease = 0.0f;
    float pitchDecay = 0.0f;
    float twDecay = 0.0f, twRelease = 0.0f;

    double detuneRatio = 1.0, spreadDownRatio = 1.0, spreadUpRatio = 1.0;
    double octaveARatio = 1.0, octaveBRatio = 1.0;
};
