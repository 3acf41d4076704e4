#include "Managed/EngineApi/core/CoreModuleSerialization.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

namespace Managed::VorunEngine
{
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
} // namespace Managed::VorunEngine
