#include "Runtime/Misc/ModuleRegistration/CoreModule.h"

#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FlareLayer.h"
#include "Runtime/Camera/GUIElement.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Lighting/Light.h"

namespace
{
void DoNothing() {}

// The pairs of the core classes this system has, in table order.
const ModuleClassPair g_CorePairs[] = {
    {&Light::s_RuntimeType, &Transform::s_RuntimeType},
    {&Light::s_RuntimeType, &Transform::s_RuntimeType},
    {&Renderer::s_RuntimeType, &Transform::s_RuntimeType},
    {&MeshFilter::s_RuntimeType, &Transform::s_RuntimeType},
    {&MeshRenderer::s_RuntimeType, &Transform::s_RuntimeType},
    {&SkinnedMeshRenderer::s_RuntimeType, &Transform::s_RuntimeType},
    // A camera needs a transform to look from.
    {&Camera::s_RuntimeType, &Transform::s_RuntimeType},
    // A flare layer draws the flares of its game object's camera.
    {&FlareLayer::s_RuntimeType, &Camera::s_RuntimeType},
    {&GUIElement::s_RuntimeType, &Transform::s_RuntimeType},
    // A GUI layer draws the elements its game object's camera sees.
    {&GUILayer::s_RuntimeType, &Camera::s_RuntimeType},
};
} // namespace

const ModuleClassPairTable& GetCoreModuleClassPairTable()
{
    static const ModuleClassPairTable s_Table{g_CorePairs, sizeof(g_CorePairs) / sizeof(g_CorePairs[0])};
    return s_Table;
}

void RegisterCoreModule()
{
    ModuleRegistry& registry = GetModuleRegistry();
    registry.classTables.push_back(&GetCoreModuleClassPairTable());
    // The core module has no initialise step: its three hooks are empty and all go to the
    // clean-up list.
    for (int hook = 0; hook < 3; ++hook)
        registry.cleanup.Register(&DoNothing);
}
