#pragma once
// The texture sheet's sprite mode: sprites and renderers live above the particle modules, so the
// module's frame list is built here, with the particle renderer.
class Renderer;
class UVModule;

// In sprite mode, the module's frame list of the sprites that resolve, with a texture of a
// non-zero size and a non-empty rectangle, and the first one's texture as the renderer's
// "_MainTex"; all frames show the first sprite when they use more than one texture. Otherwise, or
// with no such sprite, the property block the module set is removed. Main thread, each time the
// renderer prepares the system for drawing.
void UpdateUVModuleSpriteFrames(UVModule& module, Renderer& renderer);
