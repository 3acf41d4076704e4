#pragma once
// The texture sheet's sprite mode: sprites and renderers live above the particle modules, so the
// module's frame list is built with the particle renderer.

// Makes UVModule::UpdateSpriteFrames build the frames; done when the particle renderer class is
// initialised.
void InstallUVModuleSpriteFrames();
