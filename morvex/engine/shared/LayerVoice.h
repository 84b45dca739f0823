#pragma once

// One of the 24 Morvex voices. Written and read on the audio thread only; every field has
// a fixed size so the voice array is allocated once with the processor.

#include "FourPoleFilter.h"

struct EnvelopeState
{
    int stage = 0; // 0 idle, 1 attack, 2 decay, 3 sustain, 4 release
    float level = 0.0f;
};

struct LayerVoice
{
    int sound = 0;
    float steppedNoise = 0.0f;
    float smoothNoise = 0.0f;
    double noisePhase = 0.0;
    bool active = false;
    int note = 0;
    float velocity = 1.0f;
    double phaseA = 0.0, phaseB = 0.0;
    double evoPhaseA = 0.0, evoPhaseB = 0.0;
    int scanDirectionB = 1;
    bool scanStoppedB = false;
    float slewA = 0.0f, slewB = 0.0f;
    bool wrappedA = false, wrappedB = false;
    int scanDirectionA = 1;
    bool scanStoppedA = false;
    float jumpOffset = 0.0f;
    float velocityFrameOffset = 0.0f;
    EnvelopeState ampA;
    EnvelopeState filterEnv;
    float pitchLevel = 0.0f;
    bool pitchDone = false;
    EnvelopeState twEnv;
    EnvelopeState ampB;
    FourPoleFilter filterA, filterB;
    double glideStart = 0.0, glideTarget = 0.0;
    float glideProgress = 1.0f;
    bool noteOffIgnored = false; // the key went up while Finish mode ignored note-offs
};
