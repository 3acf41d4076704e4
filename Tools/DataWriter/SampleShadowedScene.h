#pragma once
// The sample scene with shadows: the quality level casts hard and soft shadows over 20 units in
// four cascades, the sun and the point light cast hard shadows, a spot light with hard shadows
// shines down beside the cube, every renderer casts and receives, and the graphics settings name
// "Hidden/Internal-ScreenSpaceShadows" for the sun's screen-space mask.
#include <string>

// The project description (the sample scene's, changed as above).
std::string SampleShadowedSceneDescription();
