/*
 * Adds the player's settings, mesh and script classes to the given type registry by calling each
 * group's own registration function in a fixed order; it keeps no state.
 */
#include "Runtime/Misc/PlayerClasses.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Misc/GlobalSettingsClasses.h"
#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"

void RegisterPlayerClasses(TypeRegistry& registry)
{
    RegisterGlobalSettingsClasses(registry);
    RegisterMeshClass(registry);
    RegisterMonoScriptClass(registry);
    RegisterMonoBehaviourClass(registry);
    RegisterScriptManagerClasses(registry);
    RegisterRuntimeInitializeOnLoadManagerClass(registry);
}
