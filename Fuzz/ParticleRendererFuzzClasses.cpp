/*
 * Registers the classes a particle renderer target needs in the registry it is handed, one
 * registration call per family.
 */
#include "Fuzz/ParticleRendererFuzzClasses.h"

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"

void RegisterParticleRendererFuzzClasses(TypeRegistry& registry)
{
    RegisterShaderClasses(registry);
    RegisterMaterialClasses(registry);
    RegisterRendererClass(registry);
    RegisterMeshClass(registry);
    RegisterTextureClasses(registry);
    RegisterSpriteClass(registry);
    // With this class included, the function can stand in for RegisterParticleSystemClass as the
    // registration passed to StartParticleSystemFuzzing.
    RegisterParticleSystemClass(registry);
    RegisterParticleSystemRendererClass(registry);
}
