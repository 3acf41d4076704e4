#pragma once
// The classes the particle renderer fuzz targets produce: particle systems and their renderers,
// the meshes they draw and the materials and shaders a renderer holds.
class TypeRegistry;

void RegisterParticleRendererFuzzClasses(TypeRegistry& registry);
