// System.Reflection.BindingFlags, Binder, MethodInfo (with its custom attributes and Invoke),
// PropertyInfo and FieldInfo, System.Type's InvokeMember, method lookup by name or parameter types,
// property and field lookup, primitive test, base type and custom-attribute lookup, and
// System.Activator.
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <cstring>
#include <string>
#include <vector>

using namespace Managed::System;
using Reflection::BindingFlags;

namespace
{
// The three low bits of a method's flags hold one access value, not independent bits, so the
// masked result is compared with == rather than tested bit by bit.
constexpr uint16_t kMethodAccessMask = 0x7;

// Copies, so that what the caller changes does not reach the metadata; the array's element class
// is elementClass.
TorvicArrayOf<Object*>* CopyAttributes(TorvicClass* elementClass,
                                       const std::vector<const TorvicCustomAttribute*>& matches)
{
    // With no matches this is an array of length 0, so callers get an empty array and not null.
    TorvicArray* array = torvic_array_new(elementClass, matches.size());
    if (array == nullptr)
        TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
    for (size_t i = 0; i < matches.size(); ++i)
    {
        const TorvicCustomAttribute& attribute = *matches[i];
        TorvicObject* copy = torvic_object_new(attribute.klass);
        if (copy == nullptr)
            TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
        // instanceSize counts the object header, so the header's size is taken off and just the
        // fields are copied; the new object keeps the header it was allocated with. The copy is
        // shallow: a reference field of the copy points to the same object as the metadata's
        // instance.
        std::memcpy(torvic_object_unbox(copy), torvic_object_unbox(attribute.instance),
                    static_cast<size_t>(attribute.klass->instanceSize) - kTorvicObjectHeaderSize);
        reinterpret_cast<TorvicObject**>(array->elements)[i] = copy;
    }
    return reinterpret_cast<TorvicArrayOf<Object*>*>(array);
}

// True when the two share a bit. The callers pass one single-bit flag at a time, for which this
// means that the flag is set.
bool Has(BindingFlags flags, BindingFlags flag)
{
    return (static_cast<int32_t>(flags) & static_cast<int32_t>(flag)) != 0;
}

// A method must pass two independent choices: Static or Instance, and Public or NonPublic. Flags
// that leave out either pair admit nothing. For example 52 (4 + 16 + 32: Instance, Public,
// NonPublic) admits instance methods of any access, apart from a base's private ones, and no
// static method.
bool FlagsAdmit(const TorvicMethod& method, BindingFlags flags, bool declaredByBase)
{
    const bool isStatic = (method.flags & kTorvicMethodStatic) != 0;
    if (!Has(flags, isStatic ? BindingFlags::Static : BindingFlags::Instance))
        return false;
    const uint16_t access = method.flags & kMethodAccessMask;
    if (access == kTorvicMethodPublic)
        return Has(flags, BindingFlags::Public);
    // A base's private methods stay hidden even when NonPublic is asked for; its protected ones
    // fall through to the NonPublic test below.
    if (declaredByBase && access == kTorvicMethodPrivate)
        return false;
    return Has(flags, BindingFlags::NonPublic);
}

// A null argument fits any reference parameter; otherwise the argument's class must be
// assignable to the parameter's (a boxed value to exactly its own value type).
bool ArgumentsFit(const TorvicMethod& method, Object* const* args, int32_t count)
{
    // The counts must be equal: no parameter is filled in by default. As this comes before the
    // loop, args may be null when count is 0. A generic definition has open parameter types, so it
    // cannot be matched or called.
    if (method.isGenericDefinition || method.parameterCount != count)
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        const TorvicType* parameter = method.parameters[static_cast<size_t>(i)];
        // A by-reference parameter expects an address, which an argument object does not provide,
        // so such a method does not fit.
        if (parameter->byRef)
            return false;
        TorvicClass* parameterClass = torvic_class_from_type(parameter);
        if (parameterClass == nullptr)
            return false;
        if (args[i] == nullptr)
        {
            // Null has no value to unbox, so it cannot stand for a value type.
            if (parameterClass->valueType)
                return false;
            continue;
        }
        if (!torvic_class_is_assignable_from(parameterClass, args[i]->klass))
            return false;
    }
    return true;
}

// Calls the method on the target (an instance method's override, a value type's method on the
// unboxed value); what the method raises is raised again, wrapped in a TargetInvocationException
// when wrapExceptions.
Object* Call(const TorvicMethod* method, Object* target, Object* const* values, int32_t count, bool wrapExceptions)
{
    // Stays null for a static method, whatever target the caller gave.
    void* self = nullptr;
    if ((method->flags & kTorvicMethodStatic) == 0)
    {
        // The override is resolved before self is chosen, since its declaring class decides the
        // form of self: a value type's method takes the address of the fields inside the box,
        // while a method inherited from a reference class takes the object. The target must not be
        // null here; both callers check that for instance methods.
        method = torvic_object_get_virtual_method(target, method);
        self = method->klass->valueType ? torvic_object_unbox(target) : target;
    }
    // Filled in by the invocation when the method raises, so the exception can be wrapped or
    // passed on here; the result counts just when this stays null.
    TorvicObject* exception = nullptr;
    TorvicObject* result =
        torvic_runtime_invoke_array(method, self, reinterpret_cast<TorvicObject* const*>(values), count, &exception);
    if (exception == nullptr)
        return static_cast<Object*>(result);
    // Raising does not return, so the wrapper below is reached only when wrapExceptions is true.
    if (!wrapExceptions)
        torvic_raise_exception(exception);
    auto* wrapper =
        reinterpret_cast<Exception*>(torvic_object_new(TorvicClassOf<Reflection::TargetInvocationException>()));
    if (wrapper == nullptr)
        TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
    constexpr char kMessage[] = "Exception has been thrown by the target of an invocation.";
    // sizeof counts the terminating zero, which is not part of the string.
    wrapper->_message = torvic_string_new_utf8(kMessage, sizeof(kMessage) - 1);
    // The original exception object itself is kept as the inner one, so a caller can still find
    // out what the method raised.
    wrapper->_innerException = static_cast<Exception*>(exception);
    torvic_raise_exception(wrapper);
}

// MethodInfo.Invoke's checks, then the call with the method's exceptions wrapped.
Object* InvokeChecked(const TorvicMethod* method, Object* target, TorvicArrayOf<Object*>* args)
{
    auto* arguments = reinterpret_cast<TorvicArray*>(args);
    // A missing argument array counts as no arguments, so null and an empty array both call a
    // parameterless method.
    const int32_t count = arguments != nullptr ? static_cast<int32_t>(arguments->length) : 0;
    Object* const* values = arguments != nullptr ? reinterpret_cast<Object* const*>(arguments->elements) : nullptr;
    if ((method->flags & kTorvicMethodStatic) == 0)
    {
        // The target is checked before the arguments, so a call with both wrong raises
        // TargetException. A static method skips both target checks and ignores whatever object
        // was passed.
        if (target == nullptr)
            TorvicThrow(TorvicClassOf<Reflection::TargetException>(), "Non-static method requires a target.");
        if (!torvic_class_is_assignable_from(method->klass, target->klass))
            TorvicThrow(TorvicClassOf<Reflection::TargetException>(), "Object does not match target type.");
    }
    // ArgumentsFit would refuse a wrong count as well, but just with false; testing the count
    // first gives that mistake its own exception class.
    if (count != method->parameterCount)
        TorvicThrow(TorvicClassOf<Reflection::TargetParameterCountException>(), "Parameter count mismatch.");
    if (!ArgumentsFit(*method, values, count))
        TorvicThrow(TorvicClassOf<ArgumentException>(), "An argument does not match its parameter's type.");
    return Call(method, target, values, count, true);
}

// Searches from the class up through its bases and returns the first method whose name, flags and
// arguments fit. Fits are not ranked: within a class the order of declaration decides, so for a
// string argument an earlier Object overload is taken before a later String one. FindMethodByTypes
// does rank them.
const TorvicMethod* FindMethod(TorvicClass* klass, const std::string& name, BindingFlags flags, Object* const* args,
                               int32_t count)
{
    for (TorvicClass* declaring = klass; declaring != nullptr; declaring = declaring->parent)
    {
        for (const TorvicMethod* method : declaring->methods)
        {
            // declaring != klass tells FlagsAdmit that the method comes from a base, which hides
            // private ones.
            if (name == method->name && FlagsAdmit(*method, flags, declaring != klass) &&
                ArgumentsFit(*method, args, count))
                return method;
        }
    }
    return nullptr;
}
// How well a method's parameters match the asked types. FindMethodByTypes returns an Exact fit at
// once and keeps an Assignable one as a fallback.
enum class ParameterFit
{
    None,
    Assignable,
    Exact,
};

// Starts from Exact and lowers the result as parameters differ. Asked for String, a String
// parameter is Exact, an Object parameter is Assignable and an Int32 parameter is None. With no
// parameters and a count of 0 the loop does not run and the fit is Exact.
ParameterFit ParametersFit(const TorvicMethod& method, TorvicClass* const* types, int32_t count)
{
    if (method.isGenericDefinition || method.parameterCount != count)
        return ParameterFit::None;
    ParameterFit fit = ParameterFit::Exact;
    for (int32_t i = 0; i < count; ++i)
    {
        const TorvicType* parameter = method.parameters[static_cast<size_t>(i)];
        if (parameter->byRef)
            return ParameterFit::None;
        TorvicClass* parameterClass = torvic_class_from_type(parameter);
        if (parameterClass == nullptr)
            return ParameterFit::None;
        // The same type is recognised by the same class pointer.
        if (parameterClass == types[i])
            continue;
        if (!torvic_class_is_assignable_from(parameterClass, types[i]))
            return ParameterFit::None;
        // Once lowered, the fit stays Assignable even if the remaining parameters match exactly.
        fit = ParameterFit::Assignable;
    }
    return fit;
}

// Searches the class and its bases for the best overload. An exact fit wins over an assignable one
// even from further up: if a class has Accept(Object) and its base has Accept(String), asking for
// String remembers the first, goes on, and returns the base's method.
const TorvicMethod* FindMethodByTypes(TorvicClass* klass, const std::string& name, BindingFlags flags,
                                      TorvicClass* const* types, int32_t count)
{
    const TorvicMethod* assignable = nullptr;
    for (TorvicClass* declaring = klass; declaring != nullptr; declaring = declaring->parent)
    {
        for (const TorvicMethod* method : declaring->methods)
        {
            if (name != method->name || !FlagsAdmit(*method, flags, declaring != klass))
                continue;
            const ParameterFit fit = ParametersFit(*method, types, count);
            if (fit == ParameterFit::Exact)
                return method;
            // The first assignable fit is kept, which is the one from the most derived class and,
            // within it, the earliest declared.
            if (fit == ParameterFit::Assignable && assignable == nullptr)
                assignable = method;
        }
    }
    // Reached when no exact fit was found; null when nothing was assignable either.
    return assignable;
}
} // namespace

// The record points at the method's metadata without copying it, so the metadata must outlive the
// record. Two calls for one method give two objects, which Equals treats as equal.
Reflection::MethodInfo* Reflection::MethodInfo::New(const TorvicMethod* method)
{
    auto* info = reinterpret_cast<MethodInfo*>(torvic_object_new(TorvicClassOf<MethodInfo>()));
    if (info == nullptr)
        TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
    info->_method = method;
    return info;
}

TorvicString* Reflection::MethodInfo::get_Name()
{
    return torvic_string_new_utf8(_method->name, std::strlen(_method->name));
}

// The class that declares the method, which can be a base of the type it was looked up on.
Type* Reflection::MethodInfo::get_DeclaringType()
{
    return reinterpret_cast<Type*>(torvic_class_get_system_type(_method->klass));
}

// Builds a new array with new records at each call, so a caller that changes them does not affect
// a later call. A method without parameters gives an empty array.
TorvicArrayOf<Reflection::ParameterInfo*>* Reflection::MethodInfo::GetParameters()
{
    const int32_t count = static_cast<int32_t>(_method->parameters.size());
    TorvicArrayOf<ParameterInfo*>* parameters = Collections::Generic::TorvicNewArrayOf<ParameterInfo*>(count);
    for (int32_t i = 0; i < count; ++i)
    {
        auto* parameter = reinterpret_cast<ParameterInfo*>(torvic_object_new(TorvicClassOf<ParameterInfo>()));
        if (parameter == nullptr)
            TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
        parameter->ClassImpl = reinterpret_cast<Type*>(
            torvic_class_get_system_type(torvic_class_from_type(_method->parameters[static_cast<size_t>(i)])));
        // Position and method together are what ParameterInfo::GetCustomAttributes uses to find
        // the parameter's attributes, so both must be set here.
        parameter->PositionImpl = i;
        parameter->_method = _method;
        TorvicArrayAt(parameters, i) = parameter;
    }
    return parameters;
}

// Two records are equal when they describe the same metadata method. The class is compared first
// because the cast is valid just for another MethodInfo; null is unequal to any record.
bool Reflection::MethodInfo::Equals(Object* other)
{
    return other != nullptr && other->klass == klass && static_cast<MethodInfo*>(other)->_method == _method;
}

// Hashes the metadata address and not the record's own, so records that Equals accepts have the
// same hash. The shift drops three low bits, which are zero in an address aligned to 8 bytes:
// 0x1008 becomes 0x201. Narrowing to 32 bits can cause collisions but cannot make equal records
// differ.
int32_t Reflection::MethodInfo::GetHashCode()
{
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(_method) >> 3);
}

// Finds a method by name and parameter types. The binder and the modifiers are accepted for the
// signature's sake and ignored. An empty type list asks for a parameterless method, whereas a null
// list raises; a method that is not found gives null.
Reflection::MethodInfo* Type::GetMethod(TorvicString* name, BindingFlags bindingAttr, Reflection::Binder*,
                                        TorvicArrayOf<Type*>* types, TorvicArrayOf<Reflection::ParameterModifier>*)
{
    if (name == nullptr)
        TorvicRaiseArgumentNull("name");
    if (types == nullptr)
        TorvicRaiseArgumentNull("types");
    const int32_t count = TorvicArrayLength(types);
    std::vector<TorvicClass*> classes(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        Type* type = TorvicArrayAt(types, i);
        // A null entry is reported under the name of the whole list, since that is the parameter
        // the caller passed.
        if (type == nullptr)
            TorvicRaiseArgumentNull("types");
        classes[static_cast<size_t>(i)] = type->_impl;
    }
    const TorvicMethod* method = FindMethodByTypes(_impl, TorvicStringToUtf8(name), bindingAttr, classes.data(), count);
    return method != nullptr ? Reflection::MethodInfo::New(method) : nullptr;
}

// Finds a method by name alone, most derived class first. Overloads are not told apart: the
// earliest declared one that the flags admit is returned, so a caller who needs a certain overload
// has to use GetMethod with its types.
Reflection::MethodInfo* Type::GetMethodByName(TorvicString* name, BindingFlags bindingAttr)
{
    if (name == nullptr)
        TorvicRaiseArgumentNull("name");
    const std::string methodName = TorvicStringToUtf8(name);
    for (TorvicClass* declaring = _impl; declaring != nullptr; declaring = declaring->parent)
    {
        for (const TorvicMethod* method : declaring->methods)
        {
            if (methodName == method->name && !method->isGenericDefinition &&
                FlagsAdmit(*method, bindingAttr, declaring != _impl))
                return Reflection::MethodInfo::New(method);
        }
    }
    return nullptr;
}

// Collects the method's own attributes first and then, when inherit is true, those of the methods
// it overrides, nearest base first. A negative slot marks a method that is not virtual, which has
// no overridden methods to look for.
TorvicArrayOf<Object*>* Reflection::MethodInfo::GetCustomAttributes(bool inherit)
{
    // These are pointers into the metadata; CopyAttributes turns them into new objects before
    // anything reaches the caller.
    std::vector<const TorvicCustomAttribute*> matches;
    for (const TorvicCustomAttribute& attribute : _method->attributes)
        matches.push_back(&attribute);
    // The methods this one overrides hold the same virtual slot in the base classes.
    for (const TorvicClass* base = inherit && _method->slot >= 0 ? _method->klass->parent : nullptr; base != nullptr;
         base = base->parent)
    {
        for (const TorvicMethod* method : base->methods)
        {
            // Slot and name must both agree. An override with attribute 20 over a base method with
            // attribute 10 thus gives 20, 10.
            if (method->slot == _method->slot && std::strcmp(method->name, _method->name) == 0)
                for (const TorvicCustomAttribute& attribute : method->attributes)
                    matches.push_back(&attribute);
        }
    }
    // The array is typed as Attribute, while each element keeps the class it was declared with.
    return CopyAttributes(TorvicClassOf<Attribute>(), matches);
}

// The flag is ignored: attributes of overridden methods' parameters are not collected.
TorvicArrayOf<Object*>* Reflection::ParameterInfo::GetCustomAttributes(bool)
{
    std::vector<const TorvicCustomAttribute*> matches;
    // parameterAttributes can be shorter than the parameter list, so the index is checked; a
    // parameter beyond its end has no attributes and gives an empty array.
    const size_t index = static_cast<size_t>(PositionImpl);
    if (_method != nullptr && index < _method->parameterAttributes.size())
        for (const TorvicCustomAttribute& attribute : _method->parameterAttributes[index])
            matches.push_back(&attribute);
    return CopyAttributes(TorvicClassOf<Attribute>(), matches);
}

// Compares the class with those of the listed element types by identity. An enum is therefore not
// primitive although it is stored as an integer, and neither are String, Object or other structs.
bool Type::get_IsPrimitive()
{
    // The last two entries are the native-sized integers, IntPtr and UIntPtr.
    constexpr TorvicElementType kPrimitives[] = {
        kTorvicTypeBoolean, kTorvicTypeChar, kTorvicTypeI1, kTorvicTypeU1, kTorvicTypeI2, kTorvicTypeU2, kTorvicTypeI4,
        kTorvicTypeU4,      kTorvicTypeI8,   kTorvicTypeU8, kTorvicTypeR4, kTorvicTypeR8, kTorvicTypeI,  kTorvicTypeU,
    };
    for (TorvicElementType code : kPrimitives)
        if (TorvicPrimitiveClass(code) == _impl)
            return true;
    return false;
}

// Finds a method by name, flags and the classes of the actual arguments, then calls it. The binder
// is ignored. Unlike MethodInfo::Invoke, it lets the method's own exception through without a
// TargetInvocationException around it.
Object* Type::InvokeMember(TorvicString* name, BindingFlags invokeAttr, Reflection::Binder*, Object* target,
                           TorvicArrayOf<Object*>* args)
{
    if (name == nullptr)
        TorvicRaiseArgumentNull("name");
    // Tested before the lookup, so flags that ask for something else, such as a field read, raise
    // this even when a method of that name exists.
    if (!Has(invokeAttr, BindingFlags::InvokeMethod))
        TorvicThrow(TorvicClassOf<NotSupportedException>(), "Only method invocation is supported.");
    auto* arguments = reinterpret_cast<TorvicArray*>(args);
    const int32_t count = arguments != nullptr ? static_cast<int32_t>(arguments->length) : 0;
    Object* const* values = arguments != nullptr ? reinterpret_cast<Object* const*>(arguments->elements) : nullptr;
    const std::string methodName = TorvicStringToUtf8(name);
    // Arguments that do not fit, or a method hidden by the flags, show up as a method that was not
    // found.
    const TorvicMethod* method = FindMethod(_impl, methodName, invokeAttr, values, count);
    if (method == nullptr)
    {
        // The message names the type the call was made on, although its bases were searched too.
        const std::string message =
            "Method '" + std::string(torvic_type_get_name(&_impl->byValType)) + "." + methodName + "' not found.";
        TorvicThrow(TorvicClassOf<MissingMethodException>(), message.c_str());
    }
    // This can be checked only now, since the method found decides whether a target is needed.
    if ((method->flags & kTorvicMethodStatic) == 0 && target == nullptr)
        TorvicRaiseNullReference();
    return Call(method, target, values, count, false);
}

Object* Reflection::MethodInfo::Invoke(Object* obj, TorvicArrayOf<Object*>* parameters)
{
    return InvokeChecked(_method, obj, parameters);
}

// Skipping four characters relies on GetProperty, which stores a getter only if its name is "get_"
// followed by the property's name: "get_Title" gives "Title".
TorvicString* Reflection::PropertyInfo::get_Name()
{
    // The getter's name without "get_".
    const char* name = _getter->name + 4;
    return torvic_string_new_utf8(name, std::strlen(name));
}

// The index values are the getter's arguments; null suits a property without an index. The checks
// and the wrapping of exceptions are those of MethodInfo::Invoke, so an instance property read
// without a target raises TargetException.
Object* Reflection::PropertyInfo::GetValue(Object* obj, TorvicArrayOf<Object*>* index)
{
    return InvokeChecked(_getter, obj, index);
}

// Finds a property through its getter method: "Title" is looked up as "get_Title". A property that
// has just a setter is thus not found.
Reflection::PropertyInfo* Type::GetProperty(TorvicString* name)
{
    if (name == nullptr)
        TorvicRaiseArgumentNull("name");
    const std::string getter = "get_" + TorvicStringToUtf8(name);
    // The flags are fixed, so a getter that is not public gives null. A base's public static
    // getter is admitted, in contrast to GetField, which leaves a base's static fields out.
    constexpr auto kPublicMembers = static_cast<BindingFlags>(static_cast<int32_t>(BindingFlags::Instance) |
                                                              static_cast<int32_t>(BindingFlags::Static) |
                                                              static_cast<int32_t>(BindingFlags::Public));
    for (TorvicClass* declaring = _impl; declaring != nullptr; declaring = declaring->parent)
    {
        for (const TorvicMethod* method : declaring->methods)
        {
            // The getter's parameters are not looked at, so one that takes an index is found as
            // well.
            if (getter != method->name || method->isGenericDefinition ||
                !FlagsAdmit(*method, kPublicMembers, declaring != _impl))
                continue;
            auto* info = reinterpret_cast<Reflection::PropertyInfo*>(
                torvic_object_new(TorvicClassOf<Reflection::PropertyInfo>()));
            if (info == nullptr)
                TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
            info->_getter = method;
            return info;
        }
    }
    return nullptr;
}

TorvicString* Reflection::FieldInfo::get_Name()
{
    return torvic_string_new_utf8(_field->name, std::strlen(_field->name));
}

// Works out the address of the field's storage, then reads it by kind: a reference is returned as
// it is, a value is boxed.
Object* Reflection::FieldInfo::GetValue(Object* obj)
{
    TorvicClass* type = torvic_class_from_type(_field->type);
    const void* address = nullptr;
    if ((_field->flags & kTorvicFieldStatic) != 0)
    {
        // Runs before the storage is read, so that a value set by the static constructor is
        // already there.
        torvic_class_init(_field->parent);
        // A literal constant has no static storage; its value is held in the field's metadata.
        address = (_field->flags & kTorvicFieldLiteral) != 0 ? &_field->literalValue : _field->staticAddress;
        if (address == nullptr)
            TorvicThrow(TorvicClassOf<NotSupportedException>(), "The static field has no storage of its own.");
    }
    else
    {
        // A target is needed for instance fields alone; for a static field obj is not looked at.
        if (obj == nullptr)
            TorvicThrow(TorvicClassOf<Reflection::TargetException>(), "Non-static field requires a target.");
        // An object of a derived class passes too. Without this test the offset could be applied
        // to an object of a different layout.
        if (!torvic_class_is_assignable_from(_field->parent, obj->klass))
            TorvicThrow(TorvicClassOf<ArgumentException>(), "Field is not defined on the target's type.");
        // The offset is added to the object's own address, header included, so nothing is unboxed
        // first.
        address = reinterpret_cast<const unsigned char*>(obj) + _field->offset;
    }
    // The address holds a pointer here; the object it refers to is returned without a copy, and
    // may be null.
    if (!type->valueType)
        return *static_cast<Object* const*>(address);
    // Boxing copies the value, so changing the returned object does not change the field.
    TorvicObject* boxed = torvic_value_box(type, address);
    if (boxed == nullptr)
        TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
    return static_cast<Object*>(boxed);
}

// Searches from the type up through its bases, so a field that hides a base's field of the same
// name is found first. Returns null when no field has the name or the flags admit none.
Reflection::FieldInfo* Type::GetField(TorvicString* name, BindingFlags bindingAttr)
{
    if (name == nullptr)
        TorvicRaiseArgumentNull("name");
    const std::string fieldName = TorvicStringToUtf8(name);
    for (TorvicClass* declaring = _impl; declaring != nullptr; declaring = declaring->parent)
    {
        for (const TorvicField* field : declaring->fields)
        {
            const bool isStatic = (field->flags & kTorvicFieldStatic) != 0;
            // As with methods, the masked bits are one access value to compare as a whole;
            // whatever is not public counts as NonPublic.
            const uint16_t access = field->flags & kTorvicFieldAccessMask;
            // A base's static fields are not flattened into the type, nor are its private fields seen.
            if (fieldName != field->name ||
                !Has(bindingAttr, isStatic ? BindingFlags::Static : BindingFlags::Instance) ||
                (declaring != _impl && (isStatic || access == kTorvicFieldPrivate)) ||
                !Has(bindingAttr, access == kTorvicFieldPublic ? BindingFlags::Public : BindingFlags::NonPublic))
                continue;
            auto* info =
                reinterpret_cast<Reflection::FieldInfo*>(torvic_object_new(TorvicClassOf<Reflection::FieldInfo>()));
            if (info == nullptr)
                TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
            info->_field = field;
            return info;
        }
    }
    return nullptr;
}

// Null ends the chain: Object has no parent.
Type* Type::get_BaseType()
{
    return _impl->parent != nullptr ? static_cast<Type*>(torvic_class_get_system_type(_impl->parent)) : nullptr;
}

// Returns copies of the type's attributes of the asked class, its own first and then, with
// inherit, those of its bases, nearest first.
TorvicArrayOf<Object*>* Type::GetCustomAttributes(Type* attributeType, bool inherit)
{
    if (attributeType == nullptr)
        TorvicRaiseArgumentNull("attributeType");
    std::vector<const TorvicCustomAttribute*> matches;
    // Without inherit the step sets declaring to null, so the loop looks at the type itself and
    // stops.
    for (const TorvicClass* declaring = _impl; declaring != nullptr; declaring = inherit ? declaring->parent : nullptr)
    {
        for (const TorvicCustomAttribute& attribute : declaring->attributes)
        {
            // Attributes of classes derived from the asked one match as well as those of the class
            // itself.
            if (torvic_class_is_subclass_of(attribute.klass, attributeType->_impl, false))
                matches.push_back(&attribute);
        }
    }
    // The array's element class is the asked one, so the caller can treat the result as an array
    // of that attribute type, even when it is empty.
    return CopyAttributes(attributeType->_impl, matches);
}

// Creates an object and runs its parameterless constructor. Only the type's own methods are
// searched, since constructors are not inherited. A value type comes back boxed, and an exception
// raised by the constructor is raised again unwrapped.
Object* Activator::CreateInstance(Type* type)
{
    if (type == nullptr)
        TorvicRaiseArgumentNull("type");
    TorvicClass* klass = type->_impl;
    const TorvicMethod* constructor = nullptr;
    // Tells a class without constructors, which can be created, from one whose constructors all
    // need arguments, which cannot. A value type is accepted in both cases: without a
    // parameterless constructor the instance is returned as allocated.
    bool hasConstructors = false;
    for (const TorvicMethod* method : klass->methods)
    {
        if (std::strcmp(method->name, ".ctor") != 0 || (method->flags & kTorvicMethodStatic) != 0)
            continue;
        hasConstructors = true;
        if (method->parameterCount == 0)
            constructor = method;
    }
    // A class declaring no constructor has the implicit one, which does nothing of its own.
    if (constructor == nullptr && hasConstructors && !klass->valueType)
    {
        const std::string message = "No parameterless constructor defined for type '" +
                                    std::string(torvic_type_get_name(&klass->byValType)) + "'.";
        TorvicThrow(TorvicClassOf<MissingMethodException>(), message.c_str());
    }
    // The class is initialised first, so its static state is ready when the constructor runs.
    torvic_class_init(klass);
    TorvicObject* instance = torvic_object_new(klass);
    if (instance == nullptr)
        TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
    if (constructor != nullptr)
    {
        TorvicObject* exception = nullptr;
        // A value type's constructor works on the fields inside the box, a class's on the object
        // itself.
        torvic_runtime_invoke_array(constructor, klass->valueType ? torvic_object_unbox(instance) : instance, nullptr,
                                    0, &exception);
        if (exception != nullptr)
            torvic_raise_exception(exception);
    }
    return static_cast<Object*>(instance);
}

// Makes each listed value a constant that managed code can look up by name; FieldInfo::GetValue
// reads it from the field's literal value.
TORVIC_CLASS(kTorvicCorlib, BindingFlags, Enum, "System.Reflection", "BindingFlags",
             kTorvicTypePublic | kTorvicTypeSerializable | kTorvicTypeSealed)
{
    Value("Default", BindingFlags::Default);
    Value("Instance", BindingFlags::Instance);
    Value("Static", BindingFlags::Static);
    Value("Public", BindingFlags::Public);
    Value("NonPublic", BindingFlags::NonPublic);
    Value("InvokeMethod", BindingFlags::InvokeMethod);
}

// Abstract and sealed together are how metadata describes a static class: it can be neither
// created nor derived from.
TORVIC_CLASS(kTorvicCorlib, Activator, Object, "System", "Activator",
             kTorvicTypePublic | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    Method<&Activator::CreateInstance>("CreateInstance");
}

// Registered without members, because the lookups that take a binder ignore it; the class gives
// their signatures a type.
TORVIC_CLASS(kTorvicCorlib, Reflection::Binder, Object, "System.Reflection", "Binder",
             kTorvicTypePublic | kTorvicTypeSerializable | kTorvicTypeAbstract)
{
}

TORVIC_CLASS(kTorvicCorlib, Reflection::ParameterModifier, ValueType, "System.Reflection", "ParameterModifier",
             kTorvicTypePublic | kTorvicTypeSerializable | kTorvicTypeSealed)
{
    Field("_byRef", &Reflection::ParameterModifier::_byRef, kTorvicFieldPrivate);
}

// The strings are the names that lookups by name compare with, so they must be the managed names,
// whatever the C++ functions are called.
TORVIC_CLASS(kTorvicCorlib, Reflection::MethodInfo, Object, "System.Reflection", "MethodInfo",
             kTorvicTypePublic | kTorvicTypeSerializable)
{
    Field("_method", &Reflection::MethodInfo::_method, kTorvicFieldPrivate);
    Method<&Reflection::MethodInfo::get_Name>("get_Name", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&Reflection::MethodInfo::get_DeclaringType>("get_DeclaringType",
                                                       kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&Reflection::MethodInfo::GetParameters>("GetParameters");
    // Registered as virtual, so a call through Object's Equals or GetHashCode reaches the versions
    // that compare the method.
    Virtual<&Reflection::MethodInfo::Equals>("Equals");
    Virtual<&Reflection::MethodInfo::GetHashCode>("GetHashCode");
    Method<&Reflection::MethodInfo::GetCustomAttributes>("GetCustomAttributes");
    Method<&Reflection::MethodInfo::Invoke>("Invoke");
}

// _getter is the record's whole state: the name and the value are both derived from it.
TORVIC_CLASS(kTorvicCorlib, Reflection::PropertyInfo, Object, "System.Reflection", "PropertyInfo",
             kTorvicTypePublic | kTorvicTypeSerializable)
{
    Field("_getter", &Reflection::PropertyInfo::_getter, kTorvicFieldPrivate);
    Method<&Reflection::PropertyInfo::get_Name>("get_Name", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&Reflection::PropertyInfo::GetValue>("GetValue");
}

TORVIC_CLASS(kTorvicCorlib, Reflection::FieldInfo, Object, "System.Reflection", "FieldInfo",
             kTorvicTypePublic | kTorvicTypeSerializable)
{
    Field("_field", &Reflection::FieldInfo::_field, kTorvicFieldPrivate);
    Method<&Reflection::FieldInfo::get_Name>("get_Name", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&Reflection::FieldInfo::GetValue>("GetValue");
}

// The three fields are filled in by MethodInfo::GetParameters; _method is there so that the
// attributes can be looked up later.
TORVIC_CLASS(kTorvicCorlib, Reflection::ParameterInfo, Object, "System.Reflection", "ParameterInfo",
             kTorvicTypePublic | kTorvicTypeSerializable)
{
    Field("ClassImpl", &Reflection::ParameterInfo::ClassImpl, kTorvicFieldPrivate);
    Field("PositionImpl", &Reflection::ParameterInfo::PositionImpl, kTorvicFieldPrivate);
    Field("_method", &Reflection::ParameterInfo::_method, kTorvicFieldPrivate);
    Method<&Reflection::ParameterInfo::get_ParameterType>("get_ParameterType",
                                                          kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&Reflection::ParameterInfo::get_Position>("get_Position", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&Reflection::ParameterInfo::GetCustomAttributes>("GetCustomAttributes");
}
