#pragma once
// The classes the particle renderer fuzz targets produce: particle systems and their renderers,
// the meshes they draw, the materials and shaders a renderer holds and the sprites and textures
// a texture sheet shows.
class TypeRegistry;

void RegisterParticleRendererFuzzClasses(TypeRegistry& registry);
