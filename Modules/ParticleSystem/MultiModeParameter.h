#pragma once
// A shape parameter (radius, arc) with how positions along it are chosen: a value, a mode of 0 to
// 3, a spread between allowed positions as a fraction of the value and a speed curve. The owner
// clamps the value, whose range differs per parameter.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/ParticleValueClamp.h"

#include <cstdint>

struct MultiModeParameter
{
    MultiModeParameter(MemLabelId label, float defaultValue) : value(defaultValue), speed(label) {}

    static const char* GetTypeString() { return "MultiModeParameter"; }
    // Mode and spread clamped after each transfer, the speed's evaluation curves rebuilt.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    // Mode and spread into range.
    void Clamp()
    {
        mode = ClampParticleInt(mode, 0, 3);
        spread = ClampParticleFloat(spread, 0.0f, 1.0f);
    }
    // value, the first mode, no spread, speed constant 1.
    void Reset(float newValue)
    {
        value = newValue;
        mode = 0;
        spread = 0.0f;
        speed.Reset(kMinMaxCurveConstant, 1.0f);
    }

    float value;
    int32_t mode = 0;
    float spread = 0.0f;
    MinMaxCurve speed;
};

template <typename TransferFunction> void MultiModeParameter::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("value", value);
    int32_t storedMode = mode;
    transfer.Transfer("mode", storedMode);
    mode = storedMode;
    transfer.Transfer("spread", spread);
    Clamp();
    transfer.Transfer("speed", speed);
    speed.UpdatePolynomialFlag();
}
