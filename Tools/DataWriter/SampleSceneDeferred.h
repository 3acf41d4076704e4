#pragma once
// The sample scene's deferred variant: a forward description (the plain or the shadowed one) with
// the camera on the deferred shading path, both lit materials given shaders with a "DEFERRED"
// pass, the prism given a third material whose shader has none (drawn forward over the lit
// G-buffer), and the graphics settings naming "Hidden/Internal-DeferredShading" (added to the
// shadowed scene's settings). The light volume meshes are the built-in resource file's.
#include <string>

// The variant made from the forward description `forward` (SampleSceneDescription's or
// SampleShadowedSceneDescription's); empty when `forward` is not
// such a description. With `hdr` the camera renders in high dynamic range, which every graphics
// tier allows.
std::string SampleDeferredSceneDescription(const std::string& forward, bool hdr = false);
// The same on the light pre-pass path: the lit shaders get "PREPASSBASE"/"PREPASSFINAL" passes
// and the graphics settings name "Hidden/Internal-PrePassLighting".
std::string SampleLightPrePassSceneDescription(const std::string& forward, bool hdr = false);
