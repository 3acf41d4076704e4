#pragma once
// The fade value a renderer's render node gets from its camera's LOD mask and fade for the
// renderer's group and the renderer's own LOD mask. Pure; any thread.
#include <cstdint>

// One camera level: -fade (0 for a negative fade). Every camera level in the renderer's mask,
// or more than two camera levels: 0. Otherwise the fade, kept off 0, 0.5 and 1, for the finer
// of the two levels and one minus it for the coarser.
float CalculateLODFade(uint8_t cameraMask, uint8_t rendererMask, float fade);
