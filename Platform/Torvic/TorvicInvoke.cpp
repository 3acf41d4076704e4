// Calls into managed code, virtual dispatch and the travel of managed exceptions.
#include "Platform/Torvic/TorvicInternal.h"

#include <algorithm>
#include <cstring>

namespace
{
// The class derives from the method's class; a method of a generic definition or of an instance
// with open positions also reaches the instances whose code it is.
bool Inherits(const TorvicClass* klass, const TorvicClass* declaring)
{
    // Settles the plain case, where the method's class is an ancestor as it stands. What follows
    // exists for shared generic code, whose methods belong to a class that is not in the object's
    // parent chain.
    if (torvic_class_has_parent(klass, declaring))
        return true;
    const bool open = declaring->isGenericDefinition ||
                      std::any_of(declaring->genericArguments.begin(), declaring->genericArguments.end(),
                                  [](const TorvicClass* argument) { return argument->isGenericParameter; });
    // A fully closed instance has no further way to match: with concrete arguments, Base<int> must
    // not accept an object derived from Base<string>.
    if (!open)
        return false;
    const TorvicClass* definition = declaring->isGenericDefinition ? declaring : declaring->genericDefinition;
    // Compares definitions, not instances, up the parent chain. A class deriving from Base<int>
    // therefore matches a method declared on Base<T>, because its parent's genericDefinition is
    // Base.
    for (const TorvicClass* c = klass; c != nullptr; c = c->parent)
        if (c->genericDefinition == definition)
            return true;
    return false;
}
} // namespace

// Finds the implementation an object runs for a method. Where dispatch does not apply or finds no
// entry, the method passed in comes back, so callers can invoke the result without a separate path
// for non-virtual methods.
const TorvicMethod* torvic_object_get_virtual_method(const TorvicObject* object, const TorvicMethod* method)
{
    // A slot of -1 marks a method that is not virtual. Sorting out negative slots here also lets
    // the code below cast the slot to size_t.
    if (object == nullptr || method == nullptr || method->slot < 0)
        return method;
    const TorvicClass* klass = object->klass;
    const TorvicClass* declaring = method->klass;
    // Must come before the vtable lookup: the slot of an interface method is an index into that
    // interface's own method list, not into the class's vtable.
    if (declaring->flags & kTorvicTypeInterface)
    {
        for (const TorvicInterfaceEntry& entry : klass->interfaces)
            if (entry.interface == declaring)
            {
                // The entry may be shorter than the slot or hold null at it; both cases fall back
                // to the interface method itself.
                const TorvicMethod* implementation =
                    static_cast<size_t>(method->slot) < entry.methods.size() ? entry.methods[method->slot] : nullptr;
                return implementation != nullptr ? implementation : method;
            }
        return method;
    }
    // The bounds check alone is not enough. A slot number has a meaning only within the hierarchy
    // that declared it, and in an unrelated class the same index would name a different method.
    if (static_cast<size_t>(method->slot) < klass->vtable.size() && Inherits(klass, declaring))
        return klass->vtable[method->slot];
    return method;
}

[[noreturn]] void TorvicRaiseMissingMethod(const TorvicMethod* method)
{
    torvic_raise_exception(torvic_exception_from_name_msg(torvic_get_corlib(), "System", "MissingMethodException",
                                                          method != nullptr ? method->name : nullptr));
}

// Has the shape of a TorvicInvoker, so it can serve as the invoker of a method without a body:
// invoking it raises instead of returning.
TorvicObject* TorvicInvokeAbstract(const TorvicMethod* method, void*, void**) { TorvicRaiseMissingMethod(method); }

// The boundary where a managed exception stops being a C++ one: it is caught here and handed out
// through the exception parameter. A null result also comes from void methods, so callers must
// test *exception and not the result. C++ exceptions of other types pass through.
TorvicObject* torvic_runtime_invoke_api(const TorvicMethod* method, void* target, void** args, TorvicObject** exception)
{
    *exception = nullptr;
    try
    {
        // Raised inside the try block, so a null method reaches the caller through *exception like
        // an exception from the method itself.
        if (method == nullptr)
            TorvicRaiseNullReference();
        return method->invoker(method, target, args);
    }
    catch (const TorvicManagedException& managed)
    {
        *exception = managed.GetObject();
        // The caught exception frees its handle when this block ends; from then on the caller's
        // own reference has to keep the object alive.
        return nullptr;
    }
}

// Converts boxed arguments to the form TorvicInvoker expects, one pointer per parameter, then runs
// the ordinary invoke.
TorvicObject* torvic_runtime_invoke_array(const TorvicMethod* method, void* target, TorvicObject* const* args,
                                          int32_t count, TorvicObject** exception)
{
    constexpr int32_t kInline = 16;
    void* inlineSlots[kInline];
    // Declared outside the branch because slots points into it until the invoke is over. Up to 16
    // arguments stay on the stack; a 17th moves them to the heap.
    std::vector<void*> heapSlots;
    void** slots = inlineSlots;
    if (count > kInline)
    {
        heapSlots.resize(static_cast<size_t>(count));
        slots = heapSlots.data();
    }
    for (int32_t i = 0; i < count; ++i)
    {
        const TorvicType* type = i < method->parameterCount ? method->parameters[i] : nullptr;
        const bool byValue = type != nullptr && !type->byRef && type->klass != nullptr && type->klass->valueType;
        // A by-value parameter of a value type takes the address inside the box, not a copy, so a
        // callee that writes to its argument writes to the caller's box. A null argument stays
        // null.
        slots[i] = byValue && args[i] != nullptr ? torvic_object_unbox(args[i]) : args[i];
    }
    return torvic_runtime_invoke_api(method, target, slots, exception);
}

[[noreturn]] void torvic_raise_exception(TorvicObject* exception)
{
    // Null arrives here when an exception class was not found or its object could not be
    // allocated; a NullReferenceException then travels in its place.
    if (exception == nullptr)
        exception = torvic_get_null_reference_exception(nullptr);
    throw TorvicManagedException(exception);
}

// A thrown C++ object lives in memory the collector does not scan, so the managed object is held
// by a handle and not by a bare pointer.
TorvicManagedException::TorvicManagedException(TorvicObject* exception)
    : m_Handle(torvic_gchandle_new(exception, false))
{
}

// Takes a handle of its own, since each copy frees its handle on destruction; a shared one would
// be freed twice.
TorvicManagedException::TorvicManagedException(const TorvicManagedException& other)
    : m_Handle(torvic_gchandle_new(other.GetObject(), false))
{
}

TorvicManagedException::~TorvicManagedException() { torvic_gchandle_free(m_Handle); }

bool TorvicManagedException::IsInstanceOf(const TorvicClass* klass) const
{
    TorvicObject* object = GetObject();
    return object != nullptr && torvic_class_is_subclass_of(object->klass, klass, true);
}

namespace
{
// Stores a new string of the UTF-8 text into a string field of the object.
void StoreString(TorvicObject* object, int32_t offset, const char* text)
{
    TorvicString* string = torvic_string_new_utf8(text, std::strlen(text));
    // The offset counts from the start of the object, header included, as TorvicField::offset
    // does.
    TorvicFieldAt<TorvicString*>(object, offset) = string;
}

void StoreMessage(TorvicObject* exception, const char* message)
{
    // Looked up once and reused for every exception class, as derived classes keep an inherited
    // field at its base offset.
    static const int32_t offset = TorvicCoreFieldOffset(TorvicCore().exception, "_message");
    StoreString(exception, offset, message);
}
} // namespace

// Builds the object without running a managed constructor, so apart from the message its fields
// stay as allocated. Returns null when the class is unknown or allocation fails.
TorvicObject* torvic_exception_from_name_msg(const TorvicImage* image, const char* namespaze, const char* name,
                                             const char* message)
{
    TorvicClass* klass = torvic_class_from_name(image, namespaze, name);
    if (klass == nullptr)
        return nullptr;
    TorvicObject* object = torvic_object_new(klass);
    // The message offset belongs to the base exception class; in an object of another kind the
    // write would land on unrelated data.
    if (object != nullptr && message != nullptr && torvic_class_has_parent(klass, TorvicCore().exception))
        StoreMessage(object, message);
    return object;
}

TorvicObject* torvic_get_argument_null_exception(const char* parameterName)
{
    TorvicObject* object =
        torvic_exception_from_name_msg(torvic_get_corlib(), "System", "ArgumentNullException", nullptr);
    if (object != nullptr && parameterName != nullptr)
    {
        // Declared by System.ArgumentException.
        static const int32_t offset = TorvicCoreFieldOffset(object->klass, "m_paramName");
        StoreString(object, offset, parameterName);
    }
    return object;
}

TorvicObject* torvic_get_index_out_of_range_exception()
{
    return torvic_exception_from_name_msg(torvic_get_corlib(), "System", "IndexOutOfRangeException", nullptr);
}

TorvicObject* torvic_get_null_reference_exception(const char* message)
{
    return torvic_exception_from_name_msg(torvic_get_corlib(), "System", "NullReferenceException", message);
}

[[noreturn]] void TorvicRaiseNullReference() { torvic_raise_exception(torvic_get_null_reference_exception(nullptr)); }

[[noreturn]] void TorvicRaiseIndexOutOfRange() { torvic_raise_exception(torvic_get_index_out_of_range_exception()); }

[[noreturn]] void TorvicRaiseArgumentNull(const char* parameterName)
{
    torvic_raise_exception(torvic_get_argument_null_exception(parameterName));
}

[[noreturn]] void TorvicRaiseParameterCountMismatch()
{
    torvic_raise_exception(torvic_exception_from_name_msg(torvic_get_corlib(), "System", "ArgumentException",
                                                          "Parameter count mismatch."));
}

[[noreturn]] void TorvicRaiseMissingInternalCall(const char* signature)
{
    torvic_raise_exception(
        torvic_exception_from_name_msg(torvic_get_corlib(), "System", "MissingMethodException", signature));
}

[[noreturn]] void TorvicThrow(TorvicClass* exceptionClass, const char* message)
{
    // Unlike the lookup by name, this path does not check the class: with a message given,
    // exceptionClass must derive from System.Exception.
    TorvicObject* object = torvic_object_new(exceptionClass);
    if (object != nullptr && message != nullptr)
        StoreMessage(object, message);
    torvic_raise_exception(object);
}
