#include "Runtime/BaseClasses/BuiltinTypes.h"

#include "Runtime/BaseClasses/TypeRegistry.h"

namespace BuiltinType
{
RuntimeType Int;
RuntimeType Bool;
RuntimeType Float;
RuntimeType MonoObject;
RuntimeType Collision;
RuntimeType Vector3f;
RuntimeType RootMotionData;
RuntimeType Collision2D;
RuntimeType AudioMixerLiveUpdateFloat;
RuntimeType AudioMixerLiveUpdateBool;
RuntimeType Polygon2D;
RuntimeType Void;
} // namespace BuiltinType

void RegisterBuiltinTypes(TypeRegistry& registry)
{
    struct PseudoType
    {
        RuntimeType* destination;
        PersistentTypeID id;
        const char* name;
    };
    // Ids above every class id, so files never name them.
    const PseudoType pseudoTypes[] = {
        {&BuiltinType::Int, 100000, "int"},
        {&BuiltinType::Bool, 100001, "bool"},
        {&BuiltinType::Float, 100002, "float"},
        {&BuiltinType::MonoObject, 100003, "MonoObject"},
        {&BuiltinType::Collision, 100004, "Collision"},
        {&BuiltinType::Vector3f, 100005, "Vector3f"},
        {&BuiltinType::RootMotionData, 100006, "RootMotionData"},
        {&BuiltinType::Collision2D, 100007, "Collision2D"},
        {&BuiltinType::AudioMixerLiveUpdateFloat, 100008, "AudioMixerLiveUpdateFloat"},
        {&BuiltinType::AudioMixerLiveUpdateBool, 100009, "AudioMixerLiveUpdateBool"},
        {&BuiltinType::Polygon2D, 100010, "Polygon2D"},
        {&BuiltinType::Void, 100011, "void"},
    };
    for (const PseudoType& pseudo : pseudoTypes)
    {
        TypeRegistrationRecord record;
        record.type.className = pseudo.name;
        record.type.persistentTypeID = pseudo.id;
        record.destination = pseudo.destination;
        registry.RegisterType(record);
    }
}
