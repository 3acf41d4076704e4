// System.Exception and the exception classes the engine and compiled code raise, with the
// default messages of their parameterless constructors.
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <cstring>
#include <string>

using namespace Managed::System;

namespace
{
struct DefaultMessage
{
    const char* className;
    const char* message;
};

// Keyed by class name without namespace. The names are unique, so the order of the entries does
// not matter.
constexpr DefaultMessage kDefaultMessages[] = {
    {"NullReferenceException", "Object reference not set to an instance of an object."},
    {"IndexOutOfRangeException", "Index was outside the bounds of the array."},
    {"ArgumentNullException", "Value cannot be null."},
    {"ArgumentOutOfRangeException", "Specified argument was out of the range of valid values."},
    {"ArgumentException", "Value does not fall within the expected range."},
    {"InvalidOperationException", "Operation is not valid due to the current state of the object."},
    {"InvalidCastException", "Specified cast is not valid."},
    {"NotSupportedException", "Specified method is not supported."},
    {"NotImplementedException", "The method or operation is not implemented."},
    {"FormatException", "Input string was not in a correct format."},
    {"OutOfMemoryException", "Insufficient memory to continue the execution of the program."},
    {"MissingMethodException", "Attempted to access a missing method."},
    {"MissingMemberException", "Attempted to access a missing member."},
    {"MemberAccessException", "Cannot access member."},
    {"SystemException", "System error."},
    {"KeyNotFoundException", "The given key was not present in the dictionary."},
    {"OverflowException", "Arithmetic operation resulted in an overflow."},
    {"ArithmeticException", "Overflow or underflow in the arithmetic operation."},
};

// Finds the nearest class, from the exception's own upwards, that has a table entry. A program's
// class derived from FormatException thus gets that class's message, while ArgumentNullException
// finds its own entry before its base's.
std::string DefaultMessageOf(const TorvicClass* klass)
{
    for (const TorvicClass* c = klass; c != nullptr; c = c->parent)
        if (std::strncmp(c->namespaze, "System", 6) == 0)
            for (const DefaultMessage& entry : kDefaultMessages)
                if (std::strcmp(c->name, entry.className) == 0)
                    return entry.message;
    // Reached when no class in the chain has an entry, as with TargetInvocationException, whose
    // base Exception has none either. The name is that of the thrown class, not of the last one
    // visited.
    return "Exception of type '" + std::string(torvic_type_get_name(&klass->byValType)) + "' was thrown.";
}

TorvicString* NewString(const std::string& text) { return torvic_string_new_utf8(text.data(), text.size()); }
} // namespace

// A message that was set is returned even if it is empty. The default is built anew on each call
// and is not stored in _message.
TorvicString* Exception::get_Message()
{
    if (_message != nullptr)
        return _message;
    return NewString(DefaultMessageOf(klass));
}

// With no message set and a parameter name of "s", an ArgumentNullException yields "Value cannot
// be null." followed by a line "Parameter name: s".
TorvicString* ArgumentException::get_Message()
{
    // The qualified call runs the base version directly; a virtual call would come back here
    // without end.
    TorvicString* base = Exception::get_Message();
    if (m_paramName == nullptr || m_paramName->length == 0)
        return base;
    return NewString(TorvicStringToUtf8(base) + "\nParameter name: " + TorvicStringToUtf8(m_paramName));
}

// "<class>: <message>", the form .NET prints.
TorvicString* Exception::ToString()
{
    // Called virtually so that overrides count, such as the parameter line that ArgumentException
    // adds. An override may return null, which the check below treats like an empty message: only
    // the class name is printed.
    TorvicString* message = TorvicCallVirtual<&Exception::get_Message>(this);
    std::string text = torvic_type_get_name(&klass->byValType);
    if (message != nullptr && message->length > 0)
        text += ": " + TorvicStringToUtf8(message);
    return NewString(text);
}

// Shared by all the exception classes registered below.
constexpr uint32_t kExceptionFlags = kTorvicTypePublic | kTorvicTypeSerializable;

// get_Message is registered as virtual, which lets ArgumentException supply its own;
// get_InnerException is a plain method that derived classes do not override.
TORVIC_CLASS(kTorvicCorlib, Exception, Object, "System", "Exception", kExceptionFlags)
{
    Field("_message", &Exception::_message, kTorvicFieldPrivate);
    Field("_innerException", &Exception::_innerException, kTorvicFieldPrivate);
    Field("_stackTraceString", &Exception::_stackTraceString, kTorvicFieldPrivate);
    Field("_HResult", &Exception::_HResult, kTorvicFieldPrivate);
    Field("trace_ips", &Exception::trace_ips, kTorvicFieldPrivate);
    Virtual<&Exception::get_Message>("get_Message");
    Virtual<&Exception::get_StackTrace>("get_StackTrace");
    Method<&Exception::get_InnerException>("get_InnerException");
    Virtual<&Exception::ToString>("ToString");
}

// Registers a class that adds no fields or methods to its base. The struct's name is also turned
// into the managed name, so the two must be spelled alike, and the namespace is fixed to System.
// Classes in other namespaces are therefore written out in full below.
#define TORVIC_EXCEPTION(Layout, Base)                                                                                 \
    TORVIC_CLASS(kTorvicCorlib, Layout, Base, "System", #Layout, kExceptionFlags) {}
TORVIC_EXCEPTION(SystemException, Exception)
TORVIC_EXCEPTION(NullReferenceException, SystemException)
TORVIC_EXCEPTION(IndexOutOfRangeException, SystemException)
TORVIC_EXCEPTION(InvalidOperationException, SystemException)
TORVIC_EXCEPTION(InvalidCastException, SystemException)
TORVIC_EXCEPTION(NotSupportedException, SystemException)
TORVIC_EXCEPTION(NotImplementedException, SystemException)
TORVIC_EXCEPTION(FormatException, SystemException)
TORVIC_EXCEPTION(OutOfMemoryException, SystemException)
TORVIC_EXCEPTION(MemberAccessException, SystemException)
TORVIC_EXCEPTION(MissingMemberException, MemberAccessException)
TORVIC_EXCEPTION(MissingMethodException, MissingMemberException)
TORVIC_EXCEPTION(ArgumentNullException, ArgumentException)
TORVIC_EXCEPTION(ArgumentOutOfRangeException, ArgumentException)
#undef TORVIC_EXCEPTION

TORVIC_CLASS(kTorvicCorlib, Reflection::TargetInvocationException, Exception, "System.Reflection",
             "TargetInvocationException", kExceptionFlags)
{
}

TORVIC_CLASS(kTorvicCorlib, Reflection::TargetException, Exception, "System.Reflection", "TargetException",
             kExceptionFlags)
{
}

TORVIC_CLASS(kTorvicCorlib, Reflection::TargetParameterCountException, Exception, "System.Reflection",
             "TargetParameterCountException", kExceptionFlags)
{
}

TORVIC_CLASS(kTorvicCorlib, Collections::Generic::KeyNotFoundException, SystemException, "System.Collections.Generic",
             "KeyNotFoundException", kExceptionFlags)
{
}

// Not registered through the macro because it has a field and an override of its own;
// ArgumentNullException and ArgumentOutOfRangeException build on this class.
TORVIC_CLASS(kTorvicCorlib, ArgumentException, SystemException, "System", "ArgumentException", kExceptionFlags)
{
    Field("m_paramName", &ArgumentException::m_paramName, kTorvicFieldPrivate);
    Virtual<&ArgumentException::get_Message>("get_Message");
}
