#pragma once
// The camera work of realtime reflection probes: their faces render through the camera's cube
// rendering (supersample 1, mono), card probes through a standalone render into their target,
// and the mip chain is convolved by face and mip range with the cube-map filters. Installed at
// start-up; main thread.
void InstallReflectionProbeRenderCalls();
