#pragma once
// The light falloff curve, shared by the light attenuation texture and the GI runtime's falloff
// table.

// Attenuation at the squared normalised distance x: 1 / (25 x + 1), faded linearly to 0
// between distance 0.8 and 1. Single precision.
float LightAttenuationFalloff(float x);
