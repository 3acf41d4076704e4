/*
 * Decodes the arguments of a remote call from a bit stream and invokes a managed method with them.
 * The parameter types of the method, not the stream, decide what is read, so sender and receiver
 * must agree on the signature. ReadArgument fills one slot per parameter, taking memory for values
 * from an arena that lives until the invocation has returned. The method runs after all its
 * arguments have been read; a mismatch or an exception is logged and returned as false.
 */
#include "Runtime/LegacyNetworking/RPCInvocation.h"

#include "Platform/RakNet/StringCompressor.h"
#include "Platform/Torvic/TorvicMetadata.h"
#include "Runtime/LegacyNetworking/NetworkViewID.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Managed::VorunEngine::NetworkMessageInfo;

// Blocks of at least 1024 bytes, released together.
class ScratchArena
{
  public:
    void* Allocate(size_t size)
    {
        // Sizes round up to a multiple of 16, so that a 4-byte value takes 16 bytes and the next
        // slot keeps the same alignment within the block. When a request does not fit, the rest of
        // the current block is abandoned. Earlier blocks stay where they are, so pointers already
        // handed out remain valid.
        size = (size + 15) & ~size_t{15};
        if (m_Blocks.empty() || m_Used + size > m_Size)
        {
            m_Size = std::max<size_t>(size, 1024);
            m_Blocks.push_back(std::make_unique<uint8_t[]>(m_Size));
            m_Used = 0;
        }
        void* slot = m_Blocks.back().get() + m_Used;
        m_Used += size;
        return slot;
    }

  private:
    std::vector<std::unique_ptr<uint8_t[]>> m_Blocks;
    size_t m_Size = 0;
    // Offset of the next free byte in the last block; earlier blocks are not filled further.
    size_t m_Used = 0;
};

bool ReadFloats(RakNet::BitStream& stream, float* values, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // The stream carries the bit pattern as a 32-bit integer, so 1.0f travels as 0x3F800000
        // and is reinterpreted, not converted.
        uint32_t bits = 0;
        if (!stream.Read(bits))
            return false;
        values[i] = std::bit_cast<float>(bits);
    }
    return true;
}

// The element size of an array parameter's element class; 0 for an unsupported one.
int32_t ArrayElementSize(ScriptingClassPtr element, const CoreScriptingClasses& classes)
{
    if (element == nullptr)
        return 0;
    // The engine's structs are matched by class before the switch, whose default would give them
    // 0.
    if (element == classes.NetworkPlayer)
        return 4;
    if (element == classes.NetworkViewID || element == classes.Vector3)
        return 12;
    if (element == classes.Quaternion)
        return 16;
    switch (ScriptingTypeGetType(ScriptingClassGetType(element)))
    {
    case kTorvicTypeBoolean:
    case kTorvicTypeU1: return 1;
    case kTorvicTypeI4:
    case kTorvicTypeR4: return 4;
    default: return 0;
    }
}

// One argument into its slot; false on a mismatch.
bool ReadArgument(ScriptingTypePtr type, RakNet::BitStream& stream, const NetworkMessageInfo& info,
                  const CoreScriptingClasses& classes, ScratchArena& arena, void*& argument)
{
    // For a value type the argument becomes a pointer to the value in the arena; for a string or
    // an array it is the managed object itself. Slots are assigned before some reads are known to
    // succeed, so they mean nothing when the result is false.
    const int code = ScriptingTypeGetType(type);
    switch (code)
    {
    case kTorvicTypeBoolean:
    {
        bool value = false;
        if (!stream.Read(value))
            return false;
        auto* slot = static_cast<uint8_t*>(arena.Allocate(1));
        *slot = value ? 1 : 0;
        argument = slot;
        return true;
    }
    case kTorvicTypeI4:
    {
        auto* slot = static_cast<int32_t*>(arena.Allocate(4));
        argument = slot;
        return stream.Read(*slot);
    }
    case kTorvicTypeR4:
    {
        auto* slot = static_cast<float*>(arena.Allocate(4));
        argument = slot;
        return ReadFloats(stream, slot, 1);
    }
    case kTorvicTypeString:
    {
        std::string text;
        // A string that cannot be decoded becomes a null argument and still counts as a match.
        argument = nullptr;
        if (RakNet::StringCompressor::Instance().DecodeString(text, RakNet::StringCompressor::kMaxCharacters, stream))
            argument = ScriptingStringNewLength(text.data(), text.size());
        return true;
    }
    case kTorvicTypeSzArray:
    {
        ScriptingClassPtr element = ScriptingTypeGetClassOrElementClass(type);
        const int32_t size = ArrayElementSize(element, classes);
        int32_t count = 0;
        // The count comes from the wire, so it is checked against the bytes left before anything
        // is allocated. The product needs 64 bits: 0x10000000 elements of 16 bytes would wrap to 0
        // in 32. The sign test must precede the cast, which would turn -1 into a huge count. A
        // count of 0 passes and gives an empty array.
        if (size == 0 || !stream.Read(count) || count < 0 ||
            static_cast<uint64_t>(count) * static_cast<uint64_t>(size) > stream.GetNumberOfUnreadBits() / 8)
            return false;
        ScriptingArrayPtr array = ScriptingArrayNew(element, size, static_cast<uint64_t>(count));
        argument = array;
        return array != nullptr && stream.ReadBytes(ScriptingArrayElementPtr(array, 0, static_cast<size_t>(size)),
                                                    static_cast<size_t>(count) * static_cast<size_t>(size));
    }
    case kTorvicTypeValueType: break;
    default: return false;
    }
    ScriptingClassPtr klass = ScriptingTypeGetClassOrElementClass(type);
    if (klass == nullptr)
        return false;
    if (klass == classes.NetworkMessageInfo)
    {
        auto* slot = static_cast<NetworkMessageInfo*>(arena.Allocate(sizeof(NetworkMessageInfo)));
        *slot = info;
        argument = slot;
        return true;
    }
    if (klass == classes.NetworkPlayer)
    {
        auto* slot = static_cast<int32_t*>(arena.Allocate(4));
        argument = slot;
        return stream.Read(*slot);
    }
    if (klass == classes.NetworkViewID)
    {
        // Read in its own encoding first, then copied into the 12-byte managed layout; inside an
        // array the same type is taken as 12 raw bytes instead.
        NetworkViewID id;
        if (!id.Read(stream))
            return false;
        auto* slot = static_cast<Managed::VorunEngine::NetworkViewID*>(arena.Allocate(12));
        *slot = {id.m_LevelPrefix, id.m_ID, id.m_IsSceneID};
        argument = slot;
        return true;
    }
    const int floats = klass == classes.Vector3 ? 3 : klass == classes.Quaternion ? 4 : 0;
    if (floats == 0)
        return false;
    auto* slot = static_cast<float*>(arena.Allocate(sizeof(float) * static_cast<size_t>(floats)));
    argument = slot;
    return ReadFloats(stream, slot, floats);
}
} // namespace

bool InvokeRPCMethod(ScriptingObjectPtr instance, int32_t instanceID, ScriptingMethodPtr method,
                     RakNet::BitStream& arguments, const NetworkMessageInfo& info, int32_t logContext,
                     ScriptingObjectPtr* result)
{
    // Cleared first, so that a caller sees null after either kind of failure.
    if (result)
        *result = nullptr;
    const CoreScriptingClasses* classes = GetCoreScriptingClasses();
    const int count = ScriptingMethodGetParamCount(method);
    constexpr int kOnStack = 16;
    void* onStack[kOnStack] = {};
    ScratchArena arena;
    void** slots =
        count <= kOnStack ? onStack : static_cast<void**>(arena.Allocate(sizeof(void*) * static_cast<size_t>(count)));
    bool matches = classes != nullptr;
    // Stops at the first mismatch, and does not dereference classes when it is null. Bits left
    // over after the last parameter are not an error.
    for (int i = 0; matches && i < count; ++i)
        matches = ReadArgument(ScriptingMethodGetParamType(method, i), arguments, info, *classes, arena, slots[i]);
    if (!matches)
    {
        ErrorStringObject(FormatString("Failed to invoke arriving RPC method because the parameters didn't match the "
                                       "function declaration. '%s' of '%s'.",
                                       ScriptingMethodGetName(method),
                                       ScriptingClassGetName(ScriptingMethodGetClass(method)))
                              .c_str(),
                          logContext);
        return false;
    }
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr returned = ScriptingInvokeMethod(method, instance, slots, count, &exception, false);
    if (exception != nullptr)
    {
        LogScriptingException(exception, instanceID, nullptr, true);
        return false;
    }
    if (result)
        *result = returned;
    return true;
}

bool InvokeRPCMethod(MonoBehaviour& behaviour, ScriptingMethodPtr method, RakNet::BitStream& arguments,
                     const NetworkMessageInfo& info, int32_t logContext)
{
    ScriptingObjectPtr returned = nullptr;
    if (!InvokeRPCMethod(behaviour.GetInstance(), behaviour.GetInstanceID(), method, arguments, info, logContext,
                         &returned))
        return false;
    // Reached after a successful call; a void method or one that returned null starts nothing.
    if (returned != nullptr)
        behaviour.StartCoroutineIfEnumerator(method, returned);
    return true;
}
