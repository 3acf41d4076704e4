#pragma once
// The rich-text package's distance-field text shader, "Quillo/Distance Field": the face and outline
// cut from the atlas's distance at the edges the dilation, weights and outline width move (scaled by
// "_FaceRatio"), coloured by "_FaceColor" times the vertex colour and "_OutlineColor", blended over
// what is there; variants for "QUILLO_UNDERLAY", "QUILLO_GLOW", and the clipping of "QUILLO_MASK_SOFT"
// (soft edges of "_MaskSoftnessX"/"_MaskSoftnessY") and "QUILLO_MASK_HARD" to "_ClipRect". Its
// properties are the package's property slots; depth test, culling, colour mask and stencil come from
// "_DepthTest", "_CullMode", "_ColorWriteMask" and the UI's stencil properties. GLSL ES 3.00.
#include <string>

const std::string& BuiltinDistanceFieldShaderJson();
