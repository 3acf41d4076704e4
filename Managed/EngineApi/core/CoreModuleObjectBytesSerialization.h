#pragma once
// ObjectBytesSerialization: reads one object graph from a byte array, as the app's remote
// connection receives them. Main thread.
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Platform/Torvic/ClassLibrary/CorlibStreams.h"

namespace Managed
{
struct ObjectBytesSerialization : System::Object
{
    // Null bytes give null without a stream; the stream is disposed whatever happens.
    template <class T> static T* Deserialize(TorvicArrayOf<uint8_t>* bytes)
    {
        if (bytes == nullptr)
            return nullptr;
        System::IO::MemoryStream* stream = NewStream();
        try
        {
            stream->Write(bytes, 0, TorvicArrayLength(bytes));
            stream->set_Position(0);
            T* result = VorunEngine::CastTo<T>(DeserializeGraph(stream));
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
    // The object-graph formatter's read; System.NotSupportedException until the class library
    // has that formatter.
    static System::Object* DeserializeGraph(System::IO::Stream* stream);
};
} // namespace Managed
