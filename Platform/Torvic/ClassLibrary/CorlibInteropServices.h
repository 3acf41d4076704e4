#pragma once
// System.Runtime.InteropServices: what compiled code uses to hand managed data to native code and
// back. Marshal copies strings and arrays across and turns static-method delegates into native
// function pointers; GCHandle keeps an object alive (and in place) for native code.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace Managed::System::Runtime::InteropServices
{
enum class GCHandleType : int32_t
{
    Weak = 0,
    WeakTrackResurrection = 1,
    Normal = 2,
    Pinned = 3,
};

// The handle value is the runtime's handle number; the lowest bit marks a pinned handle.
struct GCHandle
{
    void* handle;

    // System.ArgumentOutOfRangeException for an unknown type, System.OutOfMemoryException when
    // the runtime's handle table is full.
    static GCHandle Alloc(Object* value, GCHandleType type);
    static GCHandle Alloc(Object* value) { return Alloc(value, GCHandleType::Normal); }
    bool get_IsAllocated() { return handle != nullptr; }
    // System.InvalidOperationException for a handle that is not allocated.
    Object* get_Target();
    void Free();
    // The first element of an array, the first character of a string, else the first field; null
    // for a null target. System.InvalidOperationException unless the handle is pinned.
    void* AddrOfPinnedObject();
};

// A type the marshaller cannot lay out for native code.
struct MarshalDirectiveException : SystemException
{
};

struct Marshal : Object
{
    // The native size of the type's instance fields. A field of a reference type other than
    // string raises System.Runtime.InteropServices.MarshalDirectiveException "Cannot marshal
    // field 'f' of type 'T': Reference type field marshaling is not supported.", a value-type
    // field that holds one "Cannot marshal field 'f' of type 'T'."; a null type
    // System.ArgumentNullException.
    static int32_t SizeOf(Type* t);
    // A new NUL-terminated UTF-8 copy on the native heap (free it with FreeHGlobal); null for null.
    static void* StringToHGlobalAnsi(TorvicString* text);
    static void FreeHGlobal(void* hglobal);
    // The NUL-terminated UTF-8 text at the pointer as a new string; null for null.
    static TorvicString* PtrToStringAnsi(void* text);
    // length elements from source into destination from startIndex on.
    // System.ArgumentNullException for a null source or destination,
    // System.ArgumentOutOfRangeException for a range outside the array.
    static void Copy(void* source, TorvicArrayOf<float>* destination, int32_t startIndex, int32_t length);
    static void Copy(void* source, TorvicArrayOf<int16_t>* destination, int32_t startIndex, int32_t length);
    // The native entry of the static method the delegate is bound to (a combined delegate: its
    // last part), callable from any thread for the life of the process.
    // System.ArgumentNullException for null, System.ArgumentException for a delegate whose method
    // has no native entry (an instance method, or a static one never given one).
    static void* GetFunctionPointerForDelegate(Delegate* d);
};

// A parameter of a native entry: as it is, except a string, which arrives as NUL-terminated UTF-8
// and becomes a new string (null for null).
template <class P> struct TorvicNativeArgument
{
    using Native = P;
    static P ToManaged(P argument) { return argument; }
};
template <> struct TorvicNativeArgument<TorvicString*>
{
    using Native = const char*;
    static TorvicString* ToManaged(const char* text)
    {
        return text == nullptr ? nullptr : torvic_string_new_utf8(text, std::strlen(text));
    }
};

// Native code's way into a static method: attaches the calling thread to the runtime, then calls
// the method with the arguments converted (records by value are the entry's own copies). Managed
// exceptions leave the entry as they leave the method; the native caller catches them.
template <auto F, class Sig = decltype(F)> struct TorvicReverseEntry;
template <auto F, class R, class... P> struct TorvicReverseEntry<F, R (*)(P...)>
{
    static R Entry(typename TorvicNativeArgument<P>::Native... arguments)
    {
        torvic_thread_attach(torvic_domain_get());
        return F(TorvicNativeArgument<P>::ToManaged(std::move(arguments))...);
    }
};

void TorvicRegisterReverseEntry(const void* compiledBody, void* entry);

// Gives the static method F a native entry that GetFunctionPointerForDelegate hands out; called
// where the method's class is described.
template <auto F> void TorvicReverseCallback()
{
    TorvicRegisterReverseEntry(reinterpret_cast<const void*>(F),
                               reinterpret_cast<void*>(&TorvicReverseEntry<F>::Entry));
}
} // namespace Managed::System::Runtime::InteropServices
