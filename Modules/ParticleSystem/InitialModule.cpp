#include "Modules/ParticleSystem/InitialModule.h"

InitialModule::InitialModule(MemLabelId label)
    : startLifetime(label), startSpeed(label), startColor(label), startSize(label), startSizeY(label),
      startSizeZ(label), startRotationX(label), startRotationY(label), startRotation(label), gravityModifier(label)
{
    Reset();
}

void InitialModule::Reset()
{
    enabled = true;
    startLifetime.Reset(kMinMaxCurveConstant, 5.0f);
    startSpeed.Reset(kMinMaxCurveConstant, 5.0f);
    startColor.Reset(kMinMaxGradientColor);
    for (MinMaxCurve* size : {&startSize, &startSizeY, &startSizeZ})
        size->Reset(kMinMaxCurveConstant, 1.0f);
    for (MinMaxCurve* rotation : {&startRotationX, &startRotationY, &startRotation, &gravityModifier})
        rotation->Reset(kMinMaxCurveConstant, 0.0f);
    randomizeRotationDirection = 0.0f;
    maxNumParticles = 1000;
    size3D = false;
    rotation3D = false;
}
