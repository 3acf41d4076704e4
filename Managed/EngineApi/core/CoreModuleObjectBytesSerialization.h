#pragma once
// ObjectBytesSerialization: reads one object graph from a byte array, as the app's remote
// connection receives them. Main thread.
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Platform/Torvic/ClassLibrary/CorlibStreams.h"

#include <span>

namespace Managed
{
struct ObjectBytesSerialization : System::Object
{
    // Null bytes give null without a stream; the stream is disposed whatever happens. The graph
    // may hold the admitted classes, the system types the formatter writes and nothing else.
    template <class T> static T* Deserialize(TorvicArrayOf<uint8_t>* bytes, std::span<TorvicClass* const> admitted)
    {
        if (bytes == nullptr)
            return nullptr;
        System::IO::MemoryStream* stream = NewStream();
        try
        {
            stream->Write(bytes, 0, TorvicArrayLength(bytes));
            stream->set_Position(0);
            T* result = VorunEngine::CastTo<T>(DeserializeGraph(stream, admitted));
            stream->Dispose();
            return result;
        }
        catch (...)
        {
            stream->Dispose();
            throw;
        }
    }

  private:
    static System::IO::MemoryStream* NewStream();
    // The binary formatter's read; System.Runtime.Serialization.SerializationException for a
    // stream it does not admit.
    static System::Object* DeserializeGraph(System::IO::Stream* stream, std::span<TorvicClass* const> admitted);
};
} // namespace Managed
