#pragma once
// The shader property names the cameras and their cube-map rendering set, made when the unit is
// initialised and resolved with the property-name table at start-up.
#include "Runtime/Shaders/FastPropertyName.h"

struct CameraPropertyNames
{
    FastPropertyName cameraDepthTexture{"_CameraDepthTexture"};
    FastPropertyName cameraDepthNormalsTexture{"_CameraDepthNormalsTexture"};
    FastPropertyName cameraODSWorldTexture{"_CameraODSWorldTexture"};
    FastPropertyName lastCameraDepthTexture{"_LastCameraDepthTexture"};
    FastPropertyName lastCameraDepthNormalsTexture{"_LastCameraDepthNormalsTexture"};
    FastPropertyName reflection{"_Reflection"};
    FastPropertyName mainTex{"_MainTex"};
    FastPropertyName texel{"_Texel"};
    FastPropertyName level{"_Level"};
    FastPropertyName scale{"_Scale"};
    FastPropertyName radius{"_Radius"};
    FastPropertyName texA{"_TexA"};
    FastPropertyName texB{"_TexB"};
    FastPropertyName value{"_value"};
};

const CameraPropertyNames& GetCameraPropertyNames();
