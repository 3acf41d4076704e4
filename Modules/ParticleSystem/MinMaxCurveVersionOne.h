#pragma once
// Test-only: a curve as version 1 stored it, where the constants of mode 3 were the first keys of
// the two curves.
#include "Modules/ParticleSystem/MinMaxCurve.h"

struct StoredMinMaxCurveVersionOne
{
    uint16_t minMaxState = kMinMaxCurveTwoConstants;
    float scalar = 3.0f;
    AnimationCurve maxCurve{MemLabelId(kMemParticles)};
    AnimationCurve minCurve{MemLabelId(kMemParticles)};
    static const char* GetTypeString() { return "MinMaxCurve"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("minMaxState", minMaxState);
        transfer.Align();
        transfer.Transfer("scalar", scalar);
        transfer.Transfer("maxCurve", maxCurve);
        transfer.Transfer("minCurve", minCurve);
    }
};
