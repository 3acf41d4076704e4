#pragma once
// Metadata records of the managed runtime: images (loaded assemblies), classes, fields,
// methods, type descriptors and custom attributes. All records are owned by the runtime and
// live until it shuts down; the engine only holds pointers to them.
#include "Platform/Torvic/TorvicObject.h"

#include <atomic>
#include <cstdint>
#include <vector>

struct TorvicClass;
struct TorvicMethod;
struct TorvicImage;
struct TorvicClassDeclaration;

// Element-type codes of the managed metadata (ECMA-335 II.23.1.16).
enum TorvicElementType : uint8_t
{
    kTorvicTypeEnd = 0x00,
    kTorvicTypeVoid = 0x01,
    kTorvicTypeBoolean = 0x02,
    kTorvicTypeChar = 0x03,
    kTorvicTypeI1 = 0x04,
    kTorvicTypeU1 = 0x05,
    kTorvicTypeI2 = 0x06,
    kTorvicTypeU2 = 0x07,
    kTorvicTypeI4 = 0x08,
    kTorvicTypeU4 = 0x09,
    kTorvicTypeI8 = 0x0a,
    kTorvicTypeU8 = 0x0b,
    kTorvicTypeR4 = 0x0c,
    kTorvicTypeR8 = 0x0d,
    kTorvicTypeString = 0x0e,
    kTorvicTypePtr = 0x0f,
    kTorvicTypeByRef = 0x10,
    kTorvicTypeValueType = 0x11,
    kTorvicTypeClass = 0x12,
    kTorvicTypeVar = 0x13,
    kTorvicTypeArray = 0x14,
    kTorvicTypeGenericInst = 0x15,
    kTorvicTypeTypedByRef = 0x16,
    kTorvicTypeI = 0x18,
    kTorvicTypeU = 0x19,
    kTorvicTypeFnPtr = 0x1b,
    kTorvicTypeObject = 0x1c,
    kTorvicTypeSzArray = 0x1d,
    kTorvicTypeMVar = 0x1e,
    kTorvicTypeSentinel = 0x41,
};

// Type attributes (ECMA-335 II.23.1.15).
enum TorvicTypeAttributes : uint32_t
{
    kTorvicTypeNotPublic = 0x0,
    kTorvicTypePublic = 0x1,
    kTorvicTypeNestedPublic = 0x2,
    kTorvicTypeNestedPrivate = 0x3,
    kTorvicTypeVisibilityMask = 0x7,
    kTorvicTypeSequentialLayout = 0x8,
    kTorvicTypeInterface = 0x20,
    kTorvicTypeAbstract = 0x80,
    kTorvicTypeSealed = 0x100,
    kTorvicTypeSerializable = 0x2000,
    kTorvicTypeBeforeFieldInit = 0x100000,
};

// The attributes of a public [Serializable] class, and of a public [Serializable] struct.
inline constexpr uint32_t kTorvicSerializableClass = kTorvicTypePublic | kTorvicTypeSerializable;
inline constexpr uint32_t kTorvicSerializableStruct = kTorvicTypePublic | kTorvicTypeSealed | kTorvicTypeSerializable;

// Field attributes (ECMA-335 II.23.1.5).
enum TorvicFieldAttributes : uint16_t
{
    kTorvicFieldPrivate = 0x1,
    kTorvicFieldFamily = 0x4,
    kTorvicFieldPublic = 0x6,
    kTorvicFieldAccessMask = 0x7,
    kTorvicFieldStatic = 0x10,
    kTorvicFieldInitOnly = 0x20,
    kTorvicFieldLiteral = 0x40,
    kTorvicFieldNotSerialized = 0x80,
    kTorvicFieldSpecialName = 0x200,
};

// Method attributes (ECMA-335 II.23.1.10).
enum TorvicMethodAttributes : uint16_t
{
    kTorvicMethodPrivate = 0x1,
    kTorvicMethodFamily = 0x4,
    kTorvicMethodPublic = 0x6,
    kTorvicMethodStatic = 0x10,
    kTorvicMethodFinal = 0x20,
    kTorvicMethodVirtual = 0x40,
    kTorvicMethodAbstract = 0x400,
    kTorvicMethodSpecialName = 0x800,
};

// The type of a field, parameter or return value. One by-value descriptor per class lives in
// the class itself; by-reference parameters use the class's by-reference descriptor.
struct TorvicType
{
    TorvicClass* klass;
    TorvicElementType elementType;
    bool byRef;
};

// A custom attribute on a class, field or method: its class and the attribute object, built
// when the metadata is and kept alive by the runtime.
struct TorvicCustomAttribute
{
    TorvicClass* klass;
    TorvicObject* instance;
};

using TorvicCustomAttributes = std::vector<TorvicCustomAttribute>;

struct TorvicField
{
    const char* name;
    const TorvicType* type;
    TorvicClass* parent;
    // Byte offset inside an object of the class, header included; for fields of value types
    // the offset inside the boxed value. -1 for static fields.
    int32_t offset;
    uint16_t flags;
    // The storage of a static field.
    void* staticAddress;
    // The value of a literal (enum constants).
    int64_t literalValue;
    TorvicCustomAttributes attributes;
};

// Calls a method: target is the object (for methods of value types the address of the
// unboxed value, null for static methods); args holds one pointer per parameter: the object
// itself for reference types, the address of the value for value types and by-reference
// parameters. Returns the result object, value-type results boxed, null for void.
using TorvicInvoker = TorvicObject* (*)(const TorvicMethod* method, void* target, void** args);

struct TorvicMethod
{
    const char* name;
    TorvicClass* klass;
    const TorvicType* returnType;
    std::vector<const TorvicType*> parameters;
    uint8_t parameterCount;
    uint16_t flags;
    // Virtual-table slot (interface-method index for interface methods); -1 when not virtual.
    int32_t slot;
    TorvicInvoker invoker;
    // The compiled body with the self pointer first (untyped); null for abstract methods.
    void* directCall;
    // The method's own compiled function, for matching stack frames; null when unknown.
    const void* compiledBody;
    bool isGenericDefinition;
    bool isGenericInstance;
    TorvicCustomAttributes attributes;
    // Per parameter, in order; empty while no parameter carries one.
    std::vector<TorvicCustomAttributes> parameterAttributes;
};

struct TorvicInterfaceEntry
{
    TorvicClass* interface;
    // The implementing method of each interface method, by interface-method index.
    std::vector<const TorvicMethod*> methods;
};

enum TorvicClassInitState : int32_t
{
    kTorvicClassNotInitialized = 0,
    kTorvicClassInitializing = 1,
    kTorvicClassInitialized = 2,
};

struct TorvicClass
{
    TorvicImage* image;
    const char* name;
    const char* namespaze;
    TorvicClass* parent;
    TorvicClass* declaringType;
    // Arrays: the element class; enums: the underlying integer class; otherwise the class.
    TorvicClass* elementClass;
    // Inflated generic classes: their definition and type arguments.
    TorvicClass* genericDefinition;
    std::vector<TorvicClass*> genericArguments;
    TorvicType byValType;
    TorvicType thisArgType;
    uint32_t flags;
    // Size of an instance including the 16-byte header (for value types: of the boxed value).
    int32_t instanceSize;
    // Arrays: the size of one element.
    int32_t arrayElementSize;
    uint8_t rank;
    bool valueType;
    bool enumType;
    bool isGenericDefinition;
    bool isGenericParameter;
    // Generic parameters: the position among their class's parameters (T0 is 0).
    uint8_t genericParameterPosition;
    // Instances hold no managed references (primitive arrays, strings): not scanned by the collector.
    bool pointerFree;
    // The class overrides Finalize: instances are registered for finalisation.
    bool hasFinalizer;
    // Ancestor table: ancestors[d] is the base class at depth d; the class is at depth `depth`.
    std::vector<TorvicClass*> ancestors;
    uint16_t depth;
    std::vector<TorvicField*> fields;
    std::vector<TorvicMethod*> methods;
    std::vector<TorvicClass*> nestedTypes;
    std::vector<TorvicInterfaceEntry> interfaces;
    std::vector<const TorvicMethod*> vtable;
    TorvicCustomAttributes attributes;
    // Static constructor, run once before first use of static state (TorvicClassInit).
    void (*staticConstructor)();
    std::atomic<int32_t> initState;
    // The System.Type object, created on first request.
    std::atomic<TorvicObject*> systemType;
    // The one-dimensional array class of this element class, created on first request.
    std::atomic<TorvicClass*> szArrayClass;
    const TorvicClassDeclaration* declaration;
    // The embedder's word for the class: null when the class is made, never read or written by
    // the runtime after that. The engine's script manager keeps the engine type there.
    std::atomic<const void*> hostData;
};

struct TorvicImage
{
    // File name, such as "mscorlib.dll".
    const char* name;
    // Assembly name: the file name without its extension.
    const char* assemblyName;
    std::vector<TorvicClass*> classes;
};
