#pragma once
// Layouts of the core library ("mscorlib.dll") classes that compiled code and the engine use.
// Field names follow the .NET 2.0 profile where the engine reads them directly.
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Math/Truncation/SaturatingTruncate.h"

namespace Managed::System
{
using String = TorvicString;

struct Object : TorvicObject
{
    TorvicString* ToString();
    int32_t GetHashCode();
    bool Equals(Object* other);
    void Finalize() {}
    TorvicObject* GetType();
};

struct ValueType : Object
{
    // Field-wise equality and hash of the boxed value's bytes.
    bool Equals(Object* other);
    int32_t GetHashCode();
};
struct Type;

struct Enum : ValueType
{
    // A boxed value of enumType. System.ArgumentNullException for a null argument,
    // System.ArgumentException for a type that is no enumeration, an empty text or a name that is
    // no member.
    static Object* Parse(Type* enumType, TorvicString* value, bool ignoreCase);
    static Object* Parse(Type* enumType, TorvicString* value) { return Parse(enumType, value, false); }
    // The name of the member holding the value; a value no member holds prints as its number.
    TorvicString* ToString();
};
struct Void
{
};

// System.Single's equality: NaN equals NaN, and 0 equals -0.
inline bool SingleEquals(float a, float b) { return a == b || (a != a && b != b); }
// A floating-point value converted to Int32 as compiled code's conversion does on this platform:
// its integer part, and the smallest Int32 for NaN or a value outside the range.
inline int32_t TruncateToInt32(double value)
{
    return TruncatesInto<int32_t>(value) ? static_cast<int32_t>(value) : INT32_MIN;
}
struct IntPtr
{
    void* m_value;
};
struct UIntPtr
{
    void* _pointer;
};
enum class DateTimeKind : int32_t
{
    Unspecified = 0,
    Utc = 1,
    Local = 2,
};
struct TimeSpan
{
    int64_t _ticks;
    int64_t get_Ticks() const { return _ticks; }
    double get_TotalSeconds() const { return static_cast<double>(_ticks) * 1e-7; }
};
struct IFormatProvider;
namespace Globalization
{
enum class DateTimeStyles : int32_t;
}
// Dates of the class library (CorlibDateTime.cpp): the local zone is the host's (TZ, read again on
// each conversion) through localtime_r and timegm.
struct DateTime
{
    // 100-nanosecond ticks since 0001-01-01 in the low 62 bits, the kind in the top two.
    uint64_t dateData;
    static DateTime MinValue;
    static DateTime MaxValue;

    // System.ArgumentOutOfRangeException for ticks outside 0001-01-01 to 9999-12-31 or a kind
    // that is none of the three, and for fields that name no date or time.
    void Construct(int64_t ticks) { Construct(ticks, DateTimeKind::Unspecified); }
    void Construct(int64_t ticks, DateTimeKind kind);
    void Construct(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second)
    {
        Construct(year, month, day, hour, minute, second, DateTimeKind::Unspecified);
    }
    void Construct(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                   DateTimeKind kind);
    int64_t get_Ticks() const { return static_cast<int64_t>(dateData & 0x3FFFFFFFFFFFFFFFull); }
    DateTimeKind get_Kind() const { return static_cast<DateTimeKind>(dateData >> 62); }
    // The time of day of the ticks.
    int32_t get_Hour() const { return static_cast<int32_t>(get_Ticks() / 36000000000 % 24); }
    int32_t get_Minute() const { return static_cast<int32_t>(get_Ticks() / 600000000 % 60); }
    int32_t get_Second() const { return static_cast<int32_t>(get_Ticks() / 10000000 % 60); }
    // The current local date and time (kind Local), from the host's real-time clock and zone.
    static DateTime get_Now();
    static DateTime get_UtcNow();
    // The seconds rounded to whole milliseconds, as the class library does; out of range:
    // System.ArgumentOutOfRangeException.
    DateTime AddSeconds(double value);
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind);
    // Local and unspecified dates are read in the local zone; results past either end are clamped.
    DateTime ToUniversalTime();
    DateTime ToLocalTime();
    static TimeSpan op_Subtraction(DateTime a, DateTime b) { return TimeSpan{a.get_Ticks() - b.get_Ticks()}; }
    // Ticks only, as the class library compares dates: the kind takes no part.
    static bool op_Equality(DateTime a, DateTime b) { return a.get_Ticks() == b.get_Ticks(); }
    static bool op_Inequality(DateTime a, DateTime b) { return a.get_Ticks() != b.get_Ticks(); }
    // Custom patterns of the invariant culture, or one standard letter (d D f F g G M o r s t T u
    // y); null or empty is G. System.FormatException for an unknown letter or a bad pattern.
    TorvicString* ToString(TorvicString* format, IFormatProvider* provider);
    TorvicString* ToString(TorvicString* format) { return ToString(format, nullptr); }
    TorvicString* ToString() { return ToString(nullptr, nullptr); }
    // The text read against each format in turn, exactly (white space only where the styles allow
    // it). System.ArgumentNullException for null text or formats, System.FormatException when no
    // format fits.
    static DateTime ParseExact(TorvicString* s, TorvicArrayOf<TorvicString*>* formats, IFormatProvider* provider,
                               Globalization::DateTimeStyles style);
    static bool TryParseExact(TorvicString* s, TorvicArrayOf<TorvicString*>* formats, IFormatProvider* provider,
                              Globalization::DateTimeStyles style, DateTime& result);
    static void InitializeStatics();
};
static_assert(sizeof(DateTime) == 8 && sizeof(TimeSpan) == 8);

// System.Int32's and System.Single's ToString(string): the standard numeric formats ("D2", "F1");
// System.FormatException for any other format.
struct NumberText
{
    static TorvicString* Int32ToString(int32_t value, TorvicString* format);
    static TorvicString* SingleToString(float value, TorvicString* format);
};

// System.String's static members. The string record itself is the runtime's (TorvicString).
struct StringMethods
{
    // Composite formatting: "{index[,alignment][:format]}", "{{" and "}}" for braces. Numbers
    // take the standard numeric formats; other arguments their ToString, null ones nothing.
    // System.ArgumentNullException for a null format or array, System.FormatException for a
    // malformed item, an index past the arguments or a bad numeric format.
    static TorvicString* Format(TorvicString* format, TorvicArrayOf<Object*>* args);
    static TorvicString* Format(TorvicString* format, Object* arg0);
    static TorvicString* Format(TorvicString* format, Object* arg0, Object* arg1);
    static TorvicString* Format(TorvicString* format, Object* arg0, Object* arg1, Object* arg2);
};

// System.String's instance members that compiled code calls on a string (`this` is the string).
struct StringInstanceMethods : Object
{
    // Every character through the Unicode simple lower-case mapping, whatever the process's
    // locale; the same string when nothing changes.
    TorvicString* ToLowerInvariant();
};

struct Array : Object
{
    int32_t get_Length() { return static_cast<int32_t>(reinterpret_cast<TorvicArray*>(this)->length); }
};

} // namespace Managed::System

namespace Managed::System::Reflection
{
enum class BindingFlags : int32_t
{
    Default = 0,
    Instance = 4,
    Static = 8,
    Public = 16,
    NonPublic = 32,
    InvokeMethod = 256,
};
// Only the default binding exists: a binder passed to InvokeMember or GetMethod is not consulted.
struct Binder : Object
{
};
// Accepted by GetMethod and not consulted: no parameter here is taken by reference.
struct ParameterModifier
{
    TorvicArrayOf<bool>* _byRef;
};
struct ParameterInfo;
struct PropertyInfo;
struct FieldInfo;
// A method record. Two records are equal when they stand for the same method.
struct MethodInfo : Object
{
    const TorvicMethod* _method;

    static MethodInfo* New(const TorvicMethod* method);
    TorvicString* get_Name();
    Type* get_DeclaringType();
    // A new array each call, in declaration order.
    TorvicArrayOf<ParameterInfo*>* GetParameters();
    bool Equals(Object* other);
    int32_t GetHashCode();
    // New instances of the method's custom attributes in declaration order; with inherit, those of
    // the base-class methods it overrides follow.
    TorvicArrayOf<Object*>* GetCustomAttributes(bool inherit);
    // Calls the method on obj (ignored for a static method; a virtual one dispatches on it) with
    // the arguments (null: none). System.Reflection.TargetException without a fitting target,
    // TargetParameterCountException when the count differs, System.ArgumentException when an
    // argument does not fit its parameter; what the method raises comes wrapped in a
    // TargetInvocationException.
    Object* Invoke(Object* obj, TorvicArrayOf<Object*>* parameters);
};
// A property is its get_ method.
struct PropertyInfo : Object
{
    const TorvicMethod* _getter;

    TorvicString* get_Name();
    // The getter invoked as MethodInfo::Invoke does, with the index arguments (null: none).
    Object* GetValue(Object* obj, TorvicArrayOf<Object*>* index);
};
struct FieldInfo : Object
{
    const TorvicField* _field;

    TorvicString* get_Name();
    // The field's value, value types boxed. A static field's class is initialised first and obj is
    // ignored; an instance field needs obj of its class (System.Reflection.TargetException).
    Object* GetValue(Object* obj);
};
// A loaded image. Two records are equal when they stand for the same image.
struct Assembly : Object
{
    TorvicImage* _image;

    static Assembly* New(TorvicImage* image);
    // "Name, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null".
    TorvicString* get_FullName();
    // The class "Namespace.Name[+Nested...]" of this image; null when it has none.
    // System.ArgumentNullException for a null name.
    Type* GetType(TorvicString* name);
    bool Equals(Object* other);
    int32_t GetHashCode();
};
struct ParameterInfo : Object
{
    Type* ClassImpl;
    int32_t PositionImpl;
    const TorvicMethod* _method;
    Type* get_ParameterType() { return ClassImpl; }
    int32_t get_Position() { return PositionImpl; }
    // New instances of the parameter's custom attributes in declaration order; parameters inherit
    // none.
    TorvicArrayOf<Object*>* GetCustomAttributes(bool inherit);
};
} // namespace Managed::System::Reflection

namespace Managed::System
{
struct Type : Object
{
    // The class this type object stands for.
    TorvicClass* _impl;
    TorvicString* get_Name();
    TorvicString* get_FullName();
    // Null for System.Object and interfaces.
    Type* get_BaseType();
    // New instances of this class's custom attributes whose class is attributeType or derives
    // from it, in declaration order; with inherit, those of the base classes follow. The array's
    // element class is attributeType's. System.ArgumentNullException for a null attributeType.
    TorvicArrayOf<Object*>* GetCustomAttributes(Type* attributeType, bool inherit);
    // Calls the method `name` of this type or a base that the flags admit (InvokeMethod with
    // Instance or Static and Public or NonPublic; a base's private methods are not seen) and
    // whose parameters take `args` (null: none); the most derived match wins, virtual methods
    // dispatch on the target. System.MissingMethodException when none matches,
    // System.NotSupportedException without InvokeMethod, System.NullReferenceException for an
    // instance method without a target; exceptions of the method propagate as they are.
    Object* InvokeMember(TorvicString* name, Reflection::BindingFlags invokeAttr, Reflection::Binder* binder,
                         Object* target, TorvicArrayOf<Object*>* args);
    // The method `name` of this type or a base that the flags admit (as InvokeMember) whose
    // parameters are exactly `types`, else the first whose parameters accept them (assignable;
    // none by reference); the most derived class is searched first. Null when none fits.
    // System.ArgumentNullException for a null name, type list or element of it.
    Reflection::MethodInfo* GetMethod(TorvicString* name, Reflection::BindingFlags bindingAttr,
                                      Reflection::Binder* binder, TorvicArrayOf<Type*>* types,
                                      TorvicArrayOf<Reflection::ParameterModifier>* modifiers);
    // GetMethod(string, BindingFlags): the first method `name` the flags admit, the most derived
    // class first, whatever its parameters. Null when none. System.ArgumentNullException for a
    // null name.
    Reflection::MethodInfo* GetMethodByName(TorvicString* name, Reflection::BindingFlags bindingAttr);
    // GetProperty(string): the public property `name` (its get_ method), instance or static, of
    // this type or a base; null when none. System.ArgumentNullException for a null name.
    Reflection::PropertyInfo* GetProperty(TorvicString* name);
    // The field `name` the flags admit (Instance or Static, Public or NonPublic) of this type, or
    // an instance field of a base that is not private; null when none. System.ArgumentNullException
    // for a null name.
    Reflection::FieldInfo* GetField(TorvicString* name, Reflection::BindingFlags bindingAttr);
    // Boolean, Char, the integer types, Single, Double, IntPtr and UIntPtr.
    bool get_IsPrimitive();
    // "Namespace.Name, Assembly, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null".
    TorvicString* get_AssemblyQualifiedName();
    // The class named "Namespace.Name[+Nested...][, Assembly[, ...]]"; without an assembly part it
    // is looked for in the core library. Null when the assembly is not loaded or has no such
    // class, or the name is malformed. System.ArgumentNullException for a null name.
    static Type* GetType(TorvicString* typeName);
};

struct Attribute : Object
{
};
struct AttributeUsageAttribute : Attribute
{
    int32_t valid_on;
    bool allow_multiple;
    bool inherited;
};
struct SerializableAttribute : Attribute
{
};
// The notice a compiler shows for an obsolete member, and whether using it is an error.
struct ObsoleteAttribute : Attribute
{
    TorvicString* _message;
    bool _error;

    void Construct() {}
    void Construct(TorvicString* message) { Construct(message, false); }
    void Construct(TorvicString* message, bool error)
    {
        _message = message;
        _error = error;
    }
    TorvicString* get_Message() { return _message; }
    bool get_IsError() { return _error; }
    // An attribute initialiser with the notice (UTF-8) for a member's `.Attribute<ObsoleteAttribute>(…)`.
    struct Notice
    {
        const char* message;
        bool error = false;
        void operator()(ObsoleteAttribute* attribute) const;
    };
};

struct Delegate : Object
{
    void* method_ptr;
    Object* m_target;
    const TorvicMethod* method;

    // The parts of both in order, in a new delegate of their class; null parts leave the other.
    // System.ArgumentException when the classes differ.
    static Delegate* Combine(Delegate* a, Delegate* b);
    // Without the last run of value's parts in source; null when nothing is left, the remaining
    // part itself when one is. Parts are equal by method and target.
    static Delegate* Remove(Delegate* source, Delegate* value);
    // A new array of the single delegates, in combination order.
    TorvicArrayOf<Delegate*>* GetInvocationList();
    // Equal when of the same class with the same parts in the same order (a part: a method and
    // its target); equal delegates hash alike.
    bool Equals(Object* other);
    int32_t GetHashCode();
    // A new delegate of class `type` for `method` on `target` (null for a static method). The
    // method fits when `type` declares an "Invoke" with as many parameters, each parameter
    // and the result the same class or, for reference types, the method's parameter a base of
    // the delegate's and the delegate's result a base of the method's; an instance method
    // also needs a target of its class, a static one none. On a mismatch: System.ArgumentException
    // with throwOnBindFailure, else null. System.ArgumentNullException for a null type or method,
    // System.ArgumentException for a type that is no delegate class.
    static Delegate* CreateDelegate(Type* type, Object* target, Reflection::MethodInfo* method,
                                    bool throwOnBindFailure);
    // The same for a static method, raising on a mismatch.
    static Delegate* CreateDelegate(Type* type, Reflection::MethodInfo* method);
};
struct MulticastDelegate : Delegate
{
    TorvicArrayOf<Delegate*>* delegates;
};
// System.Func`1 (instances belong to its inflated classes) and System.Action.
struct Func_1 : MulticastDelegate
{
};
struct Action : MulticastDelegate
{
};
// System.Func`2 and System.Func`3; instances belong to their inflated classes.
struct Func_2 : MulticastDelegate
{
};
struct Func_3 : MulticastDelegate
{
};
// System.Action`1; instances belong to its inflated classes.
struct Action_1 : MulticastDelegate
{
};
// System.Action`2; instances belong to its inflated classes.
struct Action_2 : MulticastDelegate
{
};

struct IDisposable : Object
{
    void Dispose();
};

struct Exception : Object
{
    TorvicString* _message;
    Exception* _innerException;
    TorvicString* _stackTraceString;
    int32_t _HResult;
    // The native return addresses of the throw, recorded by the runtime when it raises the
    // exception; null for an exception never thrown.
    TorvicArrayOf<void*>* trace_ips;

    TorvicString* get_Message();
    // The runtime's text of the managed frames of the throw, made once; null when never thrown.
    TorvicString* get_StackTrace();
    Exception* get_InnerException() { return _innerException; }
    TorvicString* ToString();
};
struct SystemException : Exception
{
};
struct ArgumentException : SystemException
{
    TorvicString* m_paramName;
    TorvicString* get_Message();
};
struct ArgumentNullException : ArgumentException
{
};
struct ArgumentOutOfRangeException : ArgumentException
{
};
struct NullReferenceException : SystemException
{
};
struct IndexOutOfRangeException : SystemException
{
};
struct InvalidOperationException : SystemException
{
};
struct InvalidCastException : SystemException
{
};
// Activator.CreateInstance(Type): a new object of the type's class through its parameterless
// constructor (a class declaring none has the implicit one). System.ArgumentNullException for a
// null type, System.MissingMethodException when the class declares only constructors with
// parameters.
struct Activator : Object
{
    static Object* CreateInstance(Type* type);
};
struct NotSupportedException : SystemException
{
};
struct NotImplementedException : SystemException
{
};
struct FormatException : SystemException
{
};
struct OutOfMemoryException : SystemException
{
};
struct MemberAccessException : SystemException
{
};
struct MissingMemberException : MemberAccessException
{
};
struct MissingMethodException : MissingMemberException
{
};
} // namespace Managed::System

namespace Managed::System::Reflection
{
// Wraps what a method called through reflection raised, as its inner exception.
struct TargetInvocationException : Exception
{
};
// A member called through reflection without a target it can take.
struct TargetException : Exception
{
};
// A method called through reflection with another number of arguments than it takes.
struct TargetParameterCountException : Exception
{
};
} // namespace Managed::System::Reflection

namespace Managed::System::Runtime::CompilerServices
{
struct FixedBufferAttribute : System::Attribute
{
    System::Type* elementType;
    int32_t length;
};
} // namespace Managed::System::Runtime::CompilerServices

namespace Managed::System::Collections
{
struct IEnumerable : Object
{
    Object* GetEnumerator();
};
struct IEnumerator : Object
{
    bool MoveNext();
    Object* get_Current();
    void Reset();
};
struct ICollection : Object
{
    int32_t get_Count();
};
struct IList : Object
{
    Object* get_Item(int32_t index);
    void set_Item(int32_t index, Object* value);
    int32_t Add(Object* value);
    void Clear();
};
struct IDictionary : Object
{
    Object* get_Item(Object* key);
    void set_Item(Object* key, Object* value);
    bool Contains(Object* key);
    void Remove(Object* key);
    void Clear();
};

struct ArrayList : Object
{
    TorvicArrayOf<Object*>* _items;
    int32_t _size;
    int32_t _version;

    int32_t get_Count() { return _size; }
    Object* get_Item(int32_t index);
    void set_Item(int32_t index, Object* value);
    int32_t Add(Object* value);
    void Clear();
    Object* GetEnumerator();
};

struct HashtableBucket
{
    Object* key;
    Object* value;
    int32_t hash;
};
struct Hashtable : Object
{
    TorvicArrayOf<HashtableBucket>* buckets;
    int32_t count;
    int32_t occupied;
    int32_t version;
    // Bit (hash & 63) of every key present (removed ones may leave theirs set).
    int64_t keyBits;

    void Construct() {}
    // The capacity is a hint; System.ArgumentOutOfRangeException when negative.
    void Construct(int32_t capacity);
    int32_t get_Count() { return count; }
    Object* get_Item(Object* key);
    void set_Item(Object* key, Object* value);
    // System.ArgumentException when the key is present already.
    void Add(Object* key, Object* value);
    bool Contains(Object* key);
    void Remove(Object* key);
    void Clear();
    // A HashtableEnumerator over the entries in bucket order; changing the table ends it with
    // System.InvalidOperationException.
    Object* GetEnumerator();
};
// An entry as a Hashtable's enumeration gives it (boxed as its Current).
struct DictionaryEntry
{
    Object* _key;
    Object* _value;

    Object* get_Key() { return _key; }
    Object* get_Value() { return _value; }
};
struct HashtableEnumerator : Object
{
    Hashtable* table;
    int32_t bucket;
    int32_t version;
    Object* currentKey;
    Object* currentValue;
    bool current;

    bool MoveNext();
    // The boxed DictionaryEntry; System.InvalidOperationException before the first or after the
    // last entry.
    Object* get_Current();
    DictionaryEntry get_Entry();
    Object* get_Key() { return get_Entry()._key; }
    Object* get_Value() { return get_Entry()._value; }
    void Reset();
};
} // namespace Managed::System::Collections

namespace Managed::System::Collections::Generic
{
// List<T>: one layout for every T (the element array is typed by the instance's class).
struct List_1 : Object
{
    TorvicArray* _items;
    int32_t _size;
    int32_t _version;
    // List<T>(): an empty element array of the instance's T.
    void Construct();
    int32_t get_Count() { return _size; }
};
// Dictionary<TKey, TValue>: the engine never reads its fields; compiled code works on them.
struct Dictionary_2 : Object
{
    TorvicArray* buckets;
    TorvicArray* entries;
    int32_t count;
    int32_t version;
    int32_t freeList;
    int32_t freeCount;
    int32_t get_Count() { return count - freeCount; }
};
struct KeyNotFoundException : SystemException
{
};
} // namespace Managed::System::Collections::Generic
