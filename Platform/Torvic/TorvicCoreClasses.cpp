// The core library's classes the runtime itself works with. The runtime sits below the core
// library and knows them only by their names in "mscorlib.dll".
#include "Platform/Torvic/TorvicInternal.h"

#include <cstring>
#include <iterator>

namespace
{
// Written once while torvic_init builds the images, under the metadata lock; read afterwards.
constinit TorvicCoreClasses g_Core{};
// Indexed directly by element-type code, with kTorvicTypeMVar as the last valid index; codes that
// kPrimitiveNames does not list stay null.
constinit TorvicClass* g_Primitives[kTorvicTypeMVar + 1] = {};

struct NamedCoreClass
{
    const char* name;
    TorvicClass* TorvicCoreClasses::*member;
};

// Pointers to members let one loop fill the differently named fields of g_Core.
constexpr NamedCoreClass kNamedCoreClasses[] = {
    {"Object", &TorvicCoreClasses::object},       {"String", &TorvicCoreClasses::string},
    {"Type", &TorvicCoreClasses::type},           {"ValueType", &TorvicCoreClasses::valueType},
    {"Enum", &TorvicCoreClasses::enumBase},       {"Array", &TorvicCoreClasses::array},
    {"Exception", &TorvicCoreClasses::exception}, {"IntPtr", &TorvicCoreClasses::intPtr},
    {"Void", &TorvicCoreClasses::voidType},
};

struct PrimitiveName
{
    const char* name;
    TorvicElementType code;
};

// The classes that stand for the element-type codes of signatures.
constexpr PrimitiveName kPrimitiveNames[] = {
    {"Void", kTorvicTypeVoid},     {"Boolean", kTorvicTypeBoolean}, {"Char", kTorvicTypeChar},
    {"SByte", kTorvicTypeI1},      {"Byte", kTorvicTypeU1},         {"Int16", kTorvicTypeI2},
    {"UInt16", kTorvicTypeU2},     {"Int32", kTorvicTypeI4},        {"UInt32", kTorvicTypeU4},
    {"Int64", kTorvicTypeI8},      {"UInt64", kTorvicTypeU8},       {"Single", kTorvicTypeR4},
    {"Double", kTorvicTypeR8},     {"IntPtr", kTorvicTypeI},        {"UIntPtr", kTorvicTypeU},
    {"String", kTorvicTypeString}, {"Object", kTorvicTypeObject},
};
} // namespace

// Matches a class by image, namespace and name and stores it in whichever tables list it; a class
// outside System in the core library is ignored. Until a listed class has passed through here, its
// accessor returns null.
void TorvicBindCoreClass(TorvicClass* klass)
{
    if (std::strcmp(klass->image->name, kTorvicCorlib) != 0 || std::strcmp(klass->namespaze, "System") != 0)
        return;
    for (const NamedCoreClass& entry : kNamedCoreClasses)
        if (std::strcmp(klass->name, entry.name) == 0)
            g_Core.*entry.member = klass;
    // Runs even after a match above, since String, Object, IntPtr and Void are in both tables:
    // String sets g_Core.string and also g_Primitives[kTorvicTypeString].
    for (const PrimitiveName& entry : kPrimitiveNames)
        if (std::strcmp(klass->name, entry.name) == 0)
            g_Primitives[entry.code] = klass;
}

const TorvicCoreClasses& TorvicCore() { return g_Core; }

// Gives null both for a code past the table and for one inside it with no class bound.
TorvicClass* TorvicPrimitiveClass(TorvicElementType code)
{
    return code < std::size(g_Primitives) ? g_Primitives[code] : nullptr;
}

int32_t TorvicCoreFieldOffset(TorvicClass* klass, const char* name)
{
    // Describing comes first so that the lookup does not depend on an earlier use of the class;
    // the name must be a field it has, as the result is dereferenced directly.
    TorvicEnsureClassDescribed(klass);
    return torvic_class_get_field_from_name(klass, name)->offset;
}

TorvicClass* TorvicIntPtrClass() { return g_Core.intPtr; }

TorvicClass* TorvicVoidClass() { return g_Core.voidType; }

TorvicClass* TorvicArrayBaseClass() { return g_Core.array; }
