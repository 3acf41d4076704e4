/*
 * Registers the serialization interface and attributes with the managed class library, so that
 * scripts can name them and reflection can find them; the attributes are plain markers apart from
 * the former-name one, which carries a string.
 */
#include "Managed/EngineApi/core/CoreModuleSerialization.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

namespace Managed::VorunEngine
{
// An interface has no base class, hence void in the base position. Both methods are registered as
// abstract: they have no body here, and a class that implements the interface supplies them.
TORVIC_CLASS(kCoreModuleAssembly, ISerializationCallbackReceiver, void, "VorunEngine", "ISerializationCallbackReceiver",
             kCoreModuleInterface)
{
    Abstract<&ISerializationCallbackReceiver::OnBeforeSerialize>("OnBeforeSerialize");
    Abstract<&ISerializationCallbackReceiver::OnAfterDeserialize>("OnAfterDeserialize");
}

TORVIC_CLASS(kCoreModuleAssembly, SerializeField, System::Attribute, "VorunEngine", "SerializeField",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Constructor<&SerializeField::Construct>();
}

TORVIC_CLASS(kCoreModuleAssembly, SerializePrivateVariables, System::Attribute, "VorunEngine",
             "SerializePrivateVariables", kCoreModuleClass | kTorvicTypeSealed)
{
    Constructor<&SerializePrivateVariables::Construct>();
}

TORVIC_CLASS(kCoreModuleAssembly, PreferBinarySerialization, System::Attribute, "VorunEngine",
             "PreferBinarySerialization", kCoreModuleClass | kTorvicTypeSealed)
{
    Constructor<&PreferBinarySerialization::Construct>();
}
} // namespace Managed::VorunEngine

namespace Managed::VorunEngine::Serialization
{
TORVIC_CLASS(kCoreModuleAssembly, FormerlySerializedAsAttribute, System::Attribute, "VorunEngine.Serialization",
             "FormerlySerializedAsAttribute", kCoreModuleClass | kTorvicTypeSealed)
{
    // The name is set once by the constructor and is exposed to managed code through get_oldName,
    // since the field itself is private.
    Field("m_oldName", &FormerlySerializedAsAttribute::m_oldName, kTorvicFieldPrivate);
    Constructor<&FormerlySerializedAsAttribute::Construct>();
    Method<&FormerlySerializedAsAttribute::get_oldName>("get_oldName", kCoreModuleAccessor);
}
} // namespace Managed::VorunEngine::Serialization
