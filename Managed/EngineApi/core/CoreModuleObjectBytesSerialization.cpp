#include "Managed/EngineApi/core/CoreModuleObjectBytesSerialization.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

namespace Managed
{
System::IO::MemoryStream* ObjectBytesSerialization::NewStream()
{
    auto* stream =
        reinterpret_cast<System::IO::MemoryStream*>(torvic_object_new(TorvicClassOf<System::IO::MemoryStream>()));
    stream->Construct();
    return stream;
}

System::Object* ObjectBytesSerialization::DeserializeGraph(System::IO::Stream*)
{
    TorvicThrow(TorvicClassOf<System::NotSupportedException>(), "Object graphs cannot be read yet.");
}

TORVIC_CLASS(VorunEngine::kCoreModuleAssembly, ObjectBytesSerialization, System::Object, "", "ObjectBytesSerialization",
             VorunEngine::kCoreModuleStaticClass)
{
}
} // namespace Managed
