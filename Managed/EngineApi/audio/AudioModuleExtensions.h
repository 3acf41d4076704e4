#pragma once
// The plug-in extension objects the extension manager attaches to sources and the listener, and
// the registry records that name an extension type per plug-in. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleSmallValues.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct AudioSource;
struct AudioListener;

struct AudioSourcePluginExtension : ScriptableObject
{
    AudioSource* source;
    // The index in the manager's update list; -1 while not tracked.
    int32_t updateSlot;

    // updateSlot is -1 before the scriptable object is made.
    void Construct();
    float ReadProperty(PropertyName propertyName) { return 0.0f; }
    void WriteProperty(PropertyName propertyName, float propertyValue) {}
    void OnPlay() {}
    void OnStop() {}
    void OnTick() {}
    // The message of a destroyed extension: stops and untracks it, and detaches it from its source.
    void OnDestroy();
};

struct AudioListenerPluginExtension : ScriptableObject
{
    AudioListener* listener;

    void Construct() { ScriptableObject::Construct(); }
    float ReadProperty(PropertyName propertyName) { return 0.0f; }
    void WriteProperty(PropertyName propertyName, float propertyValue) {}
    void OnTick() {}
};

struct AudioExtensionTypeInfo : System::Object
{
    TorvicString* assemblyName;
    TorvicString* namespaceName;
    TorvicString* typeName;
    System::Type* cachedType;

    // Resolved once by the assembly-qualified name; the result, possibly null, is kept.
    System::Type* GetExtensionType();
};

struct AudioSpatializerExtensionEntry : System::Object
{
    PropertyName pluginName;
    AudioExtensionTypeInfo* typeInfo;
};

struct AudioAmbisonicExtensionEntry : System::Object
{
    PropertyName pluginName;
    AudioExtensionTypeInfo* typeInfo;
};
} // namespace Managed::VorunEngine
