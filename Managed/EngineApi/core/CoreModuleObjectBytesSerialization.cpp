#include "Managed/EngineApi/core/CoreModuleObjectBytesSerialization.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibBinaryFormatter.h"

namespace Managed
{
System::IO::MemoryStream* ObjectBytesSerialization::NewStream()
{
    auto* stream =
        reinterpret_cast<System::IO::MemoryStream*>(torvic_object_new(TorvicClassOf<System::IO::MemoryStream>()));
    stream->Construct();
    return stream;
}

System::Object* ObjectBytesSerialization::DeserializeGraph(System::IO::Stream* stream,
                                                           std::span<TorvicClass* const> admitted)
{
    using System::Runtime::Serialization::Formatters::Binary::BinaryFormatter;
    auto* formatter = reinterpret_cast<BinaryFormatter*>(torvic_object_new(TorvicClassOf<BinaryFormatter>()));
    formatter->Construct();
    return formatter->Deserialize(stream, admitted);
}

TORVIC_CLASS(VorunEngine::kCoreModuleAssembly, ObjectBytesSerialization, System::Object, "", "ObjectBytesSerialization",
             VorunEngine::kCoreModuleStaticClass)
{
}
} // namespace Managed
