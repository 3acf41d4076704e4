/*
 * Maps a resource name and engine class to an object in the built-in resource file and loads it on
 * request. RegisterBuiltinResourceFiles points the file's path into the player's bundle, and
 * RegisterBuiltinResources turns the fixed rows into a sorted table with instance ids, which
 * GetResource searches. GetBuiltinResource is the entry for scripts: it translates the managed
 * class to an engine class and checks the result against the class requested. Both registration
 * steps take the persistent manager as it is when they run, so it should exist before them.
 */
#include "Runtime/Misc/BuiltinResources/BuiltinResourceManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr char kResourceFilePath[] = "Library/vorun default resources";
// Passes the gate in GetResource even before registration; as the table is then empty, the request
// ends in the logged error instead of silence.
constexpr char kAlwaysLookedUpName[] = "Soft.psd";

struct ResourceRow
{
    int64_t localFileID;
    // The table keeps this pointer instead of copying the text, which works because it points at a
    // string literal.
    const char* name;
    const char* className;
};

// In registration order.
constexpr ResourceRow kResourceRows[] = {
    {17, "Internal-ErrorShader.shader", "Shader"},
    {68, "Internal-Clear.shader", "Shader"},
    {69, "Internal-Colored.shader", "Shader"},
    {10001, "Soft.psd", "Texture2D"},
    {10100, "Arial.ttf", "Material"},
    {10101, "Font.shader", "Shader"},
    {10102, "Arial.ttf", "Font"},
    {10103, "Arial.ttf", "Texture2D"},
    {10202, "Cube.fbx", "Mesh"},
    {10206, "New-Cylinder.fbx", "Mesh"},
    {10207, "New-Sphere.fbx", "Mesh"},
    {10208, "New-Capsule.fbx", "Mesh"},
    {10209, "New-Plane.fbx", "Mesh"},
    {10210, "Quad.fbx", "Mesh"},
    {10211, "icosphere.fbx", "Mesh"},
    {10212, "icosahedron.fbx", "Mesh"},
    {10213, "pyramid.fbx", "Mesh"},
    {10770, "UI-Default.shader", "Shader"},
    {10771, "UI-DefaultETC1.shader", "Shader"},
    {10200, "Sphere.fbx", "Mesh"},
    {10203, "Cylinder.fbx", "Mesh"},
    {10204, "Plane.fbx", "Mesh"},
    {10205, "Capsule.fbx", "Mesh"},
    {10401, "EscToExit_back.png", "Texture2D"},
    {10402, "EscToExit_text.png", "Texture2D"},
    {10411, "WarningSign.psd", "Texture2D"},
    {10403, "VorunSplash-cube.png", "Texture2D"},
    {10404, "VorunSplash-cube.png", "Sprite"},
    {11000, "GameSkin/GameSkin.guiskin", "MonoBehaviour"},
    {11001, "GameSkin/box.png", "Texture2D"},
    {11002, "GameSkin/button active.png", "Texture2D"},
    {11003, "GameSkin/button hover.png", "Texture2D"},
    {11004, "GameSkin/button on hover.png", "Texture2D"},
    {11005, "GameSkin/button on.png", "Texture2D"},
    {11006, "GameSkin/button.png", "Texture2D"},
    {11007, "GameSkin/horizontal scrollbar thumb.png", "Texture2D"},
    {11008, "GameSkin/horizontal scrollbar.png", "Texture2D"},
    {11009, "GameSkin/horizontalslider.png", "Texture2D"},
    {11010, "GameSkin/slider thumb active.png", "Texture2D"},
    {11011, "GameSkin/slider thumb.png", "Texture2D"},
    {11012, "GameSkin/slidert humb hover.png", "Texture2D"},
    {11013, "GameSkin/toggle active.png", "Texture2D"},
    {11014, "GameSkin/toggle hover.png", "Texture2D"},
    {11015, "GameSkin/toggle on hover.png", "Texture2D"},
    {11016, "GameSkin/toggle on.png", "Texture2D"},
    {11017, "GameSkin/toggle on active.png", "Texture2D"},
    {11018, "GameSkin/toggle.png", "Texture2D"},
    {11019, "GameSkin/vertical scrollbar thumb.png", "Texture2D"},
    {11020, "GameSkin/vertical scrollbar.png", "Texture2D"},
    {11021, "GameSkin/verticalslider.png", "Texture2D"},
    {11022, "GameSkin/window on.png", "Texture2D"},
    {11023, "GameSkin/window.png", "Texture2D"},
    {11024, "GameSkin/textfield.png", "Texture2D"},
    {11025, "GameSkin/textfield on.png", "Texture2D"},
    {11026, "GameSkin/textfield hover.png", "Texture2D"},
    {11981, "VisualContainerAsset", "MonoScript"},
    {11982, "IMGUIContainerAsset", "MonoScript"},
    {11983, "ButtonAsset", "MonoScript"},
    {11984, "ImageAsset", "MonoScript"},
    {11985, "LabelAsset", "MonoScript"},
    {11986, "PanelAsset", "MonoScript"},
    {11987, "RepeatButtonAsset", "MonoScript"},
    {11988, "ScrollerAsset", "MonoScript"},
    {11989, "ScrollerButtonAsset", "MonoScript"},
    {11990, "ScrollViewAsset", "MonoScript"},
    {11991, "SliderAsset", "MonoScript"},
    {11992, "TextFieldAsset", "MonoScript"},
    {11993, "ToggleAsset", "MonoScript"},
    {11994, "TemplateAsset", "MonoScript"},
    {11996, "VisualTreeAsset", "MonoScript"},
    {11997, "StyleSheet", "MonoScript"},
    {11998, "DeveloperConsole", "MonoScript"},
    {12001, "GUISkin", "MonoScript"},
    {15000, "VR/VorunSplash-HolographicTrackingLoss.png", "Texture2D"},
    {13312, "Tile", "MonoScript"},
    {13313, "TileBase", "MonoScript"},
    // The compute-shader class is not registered here, so this entry never resolves.
    {17000, "internalskinning.compute", "ComputeShader"},
};

BuiltinResourceManager* g_Manager = nullptr;

// By name, then no class before a class, then by persistent type id.
bool ResourceLess(const BuiltinResourceManager::Resource& a, const BuiltinResourceManager::Resource& b)
{
    const int order = std::strcmp(a.name, b.name);
    if (order != 0)
        return order < 0;
    // Two entries of one name that both lack a class compare as equal, which keeps the order
    // strict as std::sort requires.
    if (a.type == nullptr || b.type == nullptr)
        return a.type == nullptr && b.type != nullptr;
    return a.type->persistentTypeID < b.type->persistentTypeID;
}

void CreateManager(void*)
{
    // Called both by the lifetime hook and by GetBuiltinResourceManager, so whichever comes second
    // must find the instance and leave it.
    if (g_Manager == nullptr)
        g_Manager = VORUN_NEW(BuiltinResourceManager, kMemResource)();
}

void DestroyManager(void*)
{
    if (g_Manager != nullptr)
        VORUN_DELETE(g_Manager, kMemResource);
    // Lets a later GetBuiltinResourceManager create a new manager, unregistered and with an empty
    // table, rather than return a dangling one.
    g_Manager = nullptr;
}

RegisterRuntimeInitializeAndCleanup g_BuiltinResourceManagerLifetime(&CreateManager, &DestroyManager);

// The first class up from the managed class whose name is a registered engine class; the engine's
// ScriptableObject counts as MonoBehaviour.
const RuntimeType* NativeTypeOfManagedClass(ScriptingClassPtr klass)
{
    // Goes from the class itself towards its base classes, so the nearest match wins. A null class
    // skips the loop and gives null.
    for (; klass != nullptr; klass = ScriptingClassGetParent(klass))
    {
        const char* name = ScriptingClassGetName(klass);
        // Tested before the general lookup, and with the namespace, so that only the engine's own
        // ScriptableObject is taken as MonoBehaviour.
        if (std::strcmp(name, "ScriptableObject") == 0 &&
            std::strcmp(ScriptingClassGetNamespace(klass), "VorunEngine") == 0)
            return RuntimeType::FindTypeByName("MonoBehaviour");
        if (const RuntimeType* type = RuntimeType::FindTypeByName(name))
            return type;
    }
    return nullptr;
}
} // namespace

BuiltinResourceManager& GetBuiltinResourceManager()
{
    CreateManager(nullptr);
    return *g_Manager;
}

void RegisterBuiltinResourceFiles(const EngineString& bundlePath)
{
    PersistentManager* persistent = GetPersistentManager();
    // Nothing is remembered in this case, so the call has to be made again once a persistent
    // manager exists.
    if (persistent == nullptr)
        return;
    EngineString target(bundlePath);
    // "/app" and "/app/" both give "/app/Data/vorun default resources". An empty path gets no
    // slash and gives a relative target.
    if (!target.empty() && target.c_str()[target.size() - 1] != '/')
        target.append("/");
    target.append("Data/vorun default resources");
    persistent->SetPathRemap("library/vorun default resources", target.c_str());
    const EngineString extra("Resources/vorun_builtin_extra");
    persistent->SetPathRemap(ToLower(extra).c_str(), extra.c_str());
}

void RegisterBuiltinResources(BuiltinResourceManager& manager)
{
    manager.m_ResourceFile = EngineString(kResourceFilePath);
    manager.m_Registered = true;
    PersistentManager* persistent = GetPersistentManager();
    // Registering again replaces the entries and their ids instead of doubling them.
    manager.m_Resources.clear();
    for (const ResourceRow& row : kResourceRows)
    {
        // Without a persistent manager the entry stays in the table with no id, and GetResource
        // reports it as not loadable.
        const InstanceID id = persistent != nullptr
                                  ? persistent->InstanceIDForPathAndLocalID(kResourceFilePath, row.localFileID)
                                  : kInstanceIDNone;
        // The class is looked up once, here, so engine classes must be registered first; one
        // unknown at this point leaves the type null until the next registration.
        manager.m_Resources.push_back({row.name, RuntimeType::FindTypeByName(row.className), row.localFileID, id});
    }
    std::sort(manager.m_Resources.begin(), manager.m_Resources.end(), &ResourceLess);
}

InstanceID BuiltinResourceManager::FindInstanceID(const RuntimeType* type, const char* name) const
{
    // A null type has to be turned away here: ResourceLess treats two null types as equal, so the
    // key would match an entry without a class, such as the one for "internalskinning.compute".
    if (type == nullptr || name == nullptr)
        return kInstanceIDNone;
    const Resource key{name, type, 0, kInstanceIDNone};
    auto found = std::lower_bound(m_Resources.begin(), m_Resources.end(), key, &ResourceLess);
    // lower_bound gives the first entry not less than the key, which may be a different one; if
    // the key is less than it, there is no match. The type test also rejects two classes that
    // share a persistent id, which ResourceLess cannot tell apart.
    if (found == m_Resources.end() || ResourceLess(key, *found) || found->type != type)
        return kInstanceIDNone;
    return found->instanceID;
}

Object* BuiltinResourceManager::GetResource(const RuntimeType* type, const char* name)
{
    if (name == nullptr || (!m_Registered && std::strcmp(name, kAlwaysLookedUpName) != 0))
        return nullptr;
    const InstanceID id = FindInstanceID(type, name);
    Object* object = id != kInstanceIDNone ? ResolvePPtr(id) : nullptr;
    // Covers a missing entry, an object that cannot be loaded and an object of another class.
    // Nothing is remembered, so each failed request logs again.
    if (object == nullptr || type == nullptr || !object->Is(type))
    {
        ErrorString(FormatString("The resource %s could not be loaded from the resource file!", name).c_str());
        return nullptr;
    }
    return object;
}

void DestroyBuiltinResources(BuiltinResourceManager& manager)
{
    for (const BuiltinResourceManager::Resource& resource : manager.m_Resources)
    {
        // An entry that is not in memory is skipped, not loaded just to be destroyed.
        if (Object* loaded = LookUpRegistered(resource.instanceID))
            DestroySingleObject(loaded);
    }
    // Cleared last because the loop takes the ids from here. As the manager stays registered,
    // later requests search an empty table and log the error until registration fills it again.
    manager.m_Resources.clear();
}

ScriptingObjectPtr GetBuiltinResource(ScriptingObjectPtr systemType, ScriptingStringPtr name)
{
    const EngineString path = name != nullptr ? ScriptingStringToCore(name) : EngineString();
    // The check comes before the type is used, so a null or empty name is reported even when the
    // type is null.
    if (path.empty())
        RaiseArgumentException("Invalid path");
    ScriptingClassPtr requested = ScriptingClassFromSystemType(systemType);
    Object* object = GetBuiltinResourceManager().GetResource(NativeTypeOfManagedClass(requested), path.c_str());
    ScriptingObjectPtr wrapper = object != nullptr ? ScriptingWrapperForObject(object) : nullptr;
    if (wrapper == nullptr || requested == nullptr)
        return nullptr;
    ScriptingClassPtr wrapperClass = ScriptingObjectGetClass(wrapper);
    // The engine class is coarser than the managed one: classes derived from ScriptableObject map
    // to MonoBehaviour, so the object found may belong to a different script class than the one
    // requested.
    return wrapperClass == requested || ScriptingClassIsSubclassOf(wrapperClass, requested) ? wrapper : nullptr;
}
