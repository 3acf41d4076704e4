#include "Platform/Torvic/ClassLibrary/CorlibInteropServices.h"

#include "Platform/Torvic/TorvicInternal.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Managed::System::Runtime::InteropServices
{
namespace
{
constexpr uintptr_t kPinnedBit = 1;

std::mutex& ReverseEntriesGate()
{
    static std::mutex gate;
    return gate;
}

std::unordered_map<const void*, void*>& ReverseEntries()
{
    static std::unordered_map<const void*, void*> entries;
    return entries;
}

uint32_t HandleNumber(const GCHandle& handle)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle.handle) >> 1);
}

void CheckAllocated(const GCHandle& handle)
{
    if (handle.handle == nullptr)
        TorvicThrow(TorvicClassOf<InvalidOperationException>(), "Handle is not allocated.");
}

template <class T> void CopyInto(void* source, TorvicArrayOf<T>* destination, int32_t startIndex, int32_t length)
{
    if (source == nullptr)
        TorvicRaiseArgumentNull("source");
    if (destination == nullptr)
        TorvicRaiseArgumentNull("destination");
    const int64_t size = TorvicArrayLength(destination);
    if (startIndex < 0 || length < 0 || static_cast<int64_t>(startIndex) + length > size)
        TorvicThrow(TorvicClassOf<ArgumentOutOfRangeException>(), "Requested range extends past the end of the array.");
    if (length > 0)
        std::memcpy(&TorvicArrayAt(destination, startIndex), source, static_cast<size_t>(length) * sizeof(T));
}
// The text of the first instance field of klass (or its bases) that cannot be marshalled; empty
// when all can.
std::string MarshalProblem(const TorvicClass* klass)
{
    for (const TorvicClass* level = klass; level != nullptr; level = level->parent)
        for (const TorvicField* field : level->fields)
        {
            if ((field->flags & kTorvicFieldStatic) != 0)
                continue;
            const TorvicElementType element = field->type->elementType;
            if (element == kTorvicTypeString || element == kTorvicTypePtr || element == kTorvicTypeI ||
                element == kTorvicTypeU || element == kTorvicTypeFnPtr)
                continue;
            TorvicClass* fieldClass = torvic_class_from_type(field->type);
            const std::string prefix =
                std::string("Cannot marshal field '") + field->name + "' of type '" + level->name;
            if (fieldClass == nullptr || !fieldClass->valueType)
                return prefix + "': Reference type field marshaling is not supported.";
            if (element == kTorvicTypeValueType && !fieldClass->enumType && !MarshalProblem(fieldClass).empty())
                return prefix + "'.";
        }
    return {};
}
} // namespace

GCHandle GCHandle::Alloc(Object* value, GCHandleType type)
{
    uint32_t number = 0;
    switch (type)
    {
    case GCHandleType::Weak:
    case GCHandleType::WeakTrackResurrection:
        number = torvic_gchandle_new_weakref(value, type == GCHandleType::WeakTrackResurrection);
        break;
    case GCHandleType::Normal:
    case GCHandleType::Pinned: number = torvic_gchandle_new(value, type == GCHandleType::Pinned); break;
    default: TorvicThrow(TorvicClassOf<ArgumentOutOfRangeException>(), "Unknown handle type.");
    }
    if (number == 0)
        TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
    const uintptr_t bits = (static_cast<uintptr_t>(number) << 1) | (type == GCHandleType::Pinned ? kPinnedBit : 0);
    return GCHandle{reinterpret_cast<void*>(bits)};
}

Object* GCHandle::get_Target()
{
    CheckAllocated(*this);
    return static_cast<Object*>(torvic_gchandle_get_target(HandleNumber(*this)));
}

void GCHandle::Free()
{
    CheckAllocated(*this);
    torvic_gchandle_free(HandleNumber(*this));
    handle = nullptr;
}

void* GCHandle::AddrOfPinnedObject()
{
    CheckAllocated(*this);
    if ((reinterpret_cast<uintptr_t>(handle) & kPinnedBit) == 0)
        TorvicThrow(TorvicClassOf<InvalidOperationException>(), "Handle is not pinned.");
    TorvicObject* target = torvic_gchandle_get_target(HandleNumber(*this));
    if (target == nullptr)
        return nullptr;
    if (target->klass->rank > 0)
        return reinterpret_cast<TorvicArray*>(target)->elements;
    if (target->klass == TorvicClassOf<TorvicString>())
        return reinterpret_cast<TorvicString*>(target)->chars;
    // Objects never move: the fields follow the 16-byte header.
    return reinterpret_cast<unsigned char*>(target) + sizeof(TorvicObject);
}

void* Marshal::StringToHGlobalAnsi(TorvicString* text)
{
    if (text == nullptr)
        return nullptr;
    const std::string utf8 = TorvicStringToUtf8(text);
    auto* copy = static_cast<char*>(std::malloc(utf8.size() + 1));
    if (copy == nullptr)
        TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
    std::memcpy(copy, utf8.c_str(), utf8.size() + 1);
    return copy;
}

void Marshal::FreeHGlobal(void* hglobal) { std::free(hglobal); }

TorvicString* Marshal::PtrToStringAnsi(void* text)
{
    if (text == nullptr)
        return nullptr;
    const char* utf8 = static_cast<const char*>(text);
    return torvic_string_new_utf8(utf8, std::strlen(utf8));
}

void Marshal::Copy(void* source, TorvicArrayOf<float>* destination, int32_t startIndex, int32_t length)
{
    CopyInto(source, destination, startIndex, length);
}

void Marshal::Copy(void* source, TorvicArrayOf<int16_t>* destination, int32_t startIndex, int32_t length)
{
    CopyInto(source, destination, startIndex, length);
}

int32_t Marshal::SizeOf(Type* t)
{
    if (t == nullptr)
        TorvicRaiseArgumentNull("t");
    const std::string problem = MarshalProblem(t->_impl);
    if (!problem.empty())
        TorvicThrow(TorvicClassOf<MarshalDirectiveException>(), problem.c_str());
    return t->_impl->instanceSize - static_cast<int32_t>(kTorvicObjectHeaderSize);
}

void TorvicRegisterReverseEntry(const void* compiledBody, void* entry)
{
    std::lock_guard<std::mutex> lock(ReverseEntriesGate());
    ReverseEntries()[compiledBody] = entry;
}

void* Marshal::GetFunctionPointerForDelegate(Delegate* d)
{
    if (d == nullptr)
        TorvicRaiseArgumentNull("d");
    const TorvicMethod* method = d->method;
    if (method != nullptr && (method->flags & kTorvicMethodStatic) != 0)
    {
        std::lock_guard<std::mutex> lock(ReverseEntriesGate());
        const auto found = ReverseEntries().find(method->compiledBody);
        if (found != ReverseEntries().end())
            return found->second;
    }
    TorvicThrow(TorvicClassOf<ArgumentException>(), "The delegate's method has no native entry.");
}

TORVIC_CLASS(kTorvicCorlib, GCHandleType, Enum, "System.Runtime.InteropServices", "GCHandleType",
             kTorvicTypePublic | kTorvicTypeSealed)
{
    Value("Weak", GCHandleType::Weak);
    Value("WeakTrackResurrection", GCHandleType::WeakTrackResurrection);
    Value("Normal", GCHandleType::Normal);
    Value("Pinned", GCHandleType::Pinned);
}

TORVIC_CLASS(kTorvicCorlib, GCHandle, ValueType, "System.Runtime.InteropServices", "GCHandle",
             kTorvicTypePublic | kTorvicTypeSealed)
{
    Field("handle", &GCHandle::handle, kTorvicFieldPrivate);
    Method<static_cast<GCHandle (*)(Object*, GCHandleType)>(&GCHandle::Alloc)>("Alloc");
    Method<static_cast<GCHandle (*)(Object*)>(&GCHandle::Alloc)>("Alloc");
    Method<&GCHandle::get_IsAllocated>("get_IsAllocated", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&GCHandle::get_Target>("get_Target", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&GCHandle::Free>("Free");
    Method<&GCHandle::AddrOfPinnedObject>("AddrOfPinnedObject");
}

TORVIC_CLASS(kTorvicCorlib, MarshalDirectiveException, SystemException, "System.Runtime.InteropServices",
             "MarshalDirectiveException", kTorvicTypePublic | kTorvicTypeSerializable)
{
}

TORVIC_CLASS(kTorvicCorlib, Marshal, Object, "System.Runtime.InteropServices", "Marshal",
             kTorvicTypePublic | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    Method<&Marshal::SizeOf>("SizeOf");
    Method<&Marshal::StringToHGlobalAnsi>("StringToHGlobalAnsi");
    Method<&Marshal::FreeHGlobal>("FreeHGlobal");
    Method<&Marshal::PtrToStringAnsi>("PtrToStringAnsi");
    Method<static_cast<void (*)(void*, TorvicArrayOf<float>*, int32_t, int32_t)>(&Marshal::Copy)>("Copy");
    Method<static_cast<void (*)(void*, TorvicArrayOf<int16_t>*, int32_t, int32_t)>(&Marshal::Copy)>("Copy");
    Method<&Marshal::GetFunctionPointerForDelegate>("GetFunctionPointerForDelegate");
}
} // namespace Managed::System::Runtime::InteropServices
