#pragma once
// The built-in UI shaders' descriptions, "UI/Default" and "UI/DefaultETC1" (alpha from
// "_AlphaTex"): texture plus "_TextureSampleAdd" times the vertex colour and "_Color", blended over
// what is there; depth test from the global "vorun_GUIZTestMode"; stencil and colour mask from the
// integer properties a UI mask sets; a variant per combination of "VORUN_UI_CLIP_RECT" (alpha 0
// outside "_ClipRect") and "VORUN_UI_ALPHA_CLIP" (fragments of alpha under 0.001 discarded).
// GLSL ES 3.00.
#include <string>

const std::string& BuiltinUIShaderJson(bool etc1);
