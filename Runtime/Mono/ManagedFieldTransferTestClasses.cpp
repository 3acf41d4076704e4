/*
 * Describes the tests' native structs to the managed runtime as classes in namespace "Fields",
 * binding names to C++ members so that lookups by name, such as TestClass, can find them.
 */
#include "Runtime/Mono/ManagedFieldTransferTestClasses.h"

#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::FieldTransferTests
{
TORVIC_CLASS(kAssembly, Buffer4, System::ValueType, "Fields", "Buffer4", kTorvicSerializableStruct)
{
    // Only the first element is registered; the three in rest have no field entry, though they are
    // part of the struct's 16 bytes.
    Field("FixedElementField", &Buffer4::FixedElementField);
}

TORVIC_CLASS(kAssembly, BufferHolder, System::ValueType, "Fields", "BufferHolder", kTorvicSerializableStruct)
{
    // The attribute goes on the holder's field, since Buffer4 alone looks like a struct with one
    // int.
    Field("values", &BufferHolder::values).Attribute<System::Runtime::CompilerServices::FixedBufferAttribute>();
}

TORVIC_CLASS(kAssembly, Item, System::Object, "Fields", "Item", kTorvicSerializableClass)
{
    Implements<VorunEngine::ISerializationCallbackReceiver>();
    Field("id", &Item::id);
    Field("label", &Item::label);
    Field("afterDeserializeCalls", &Item::afterDeserializeCalls, kTorvicFieldPrivate);
    Virtual<&Item::OnBeforeSerialize>("OnBeforeSerialize");
    Virtual<&Item::OnAfterDeserialize>("OnAfterDeserialize");
}

TORVIC_CLASS(kAssembly, TestStyleBase, System::Object, "Fields", "TestStyleBase", kTorvicTypePublic)
{
    Field("m_Ptr", &TestStyleBase::m_Ptr, kTorvicFieldPrivate);
    Field("afterDeserializeCalls", &TestStyleBase::afterDeserializeCalls, kTorvicFieldPrivate);
    Method<&TestStyleBase::InternalOnAfterDeserialize>("InternalOnAfterDeserialize", kTorvicMethodPrivate);
}

TORVIC_CLASS(kAssembly, TestStyle, TestStyleBase, "Fields", "TestStyle", kTorvicTypePublic)
{
    // Stores a new GUIStyle in s_Records and its address in the inherited m_Ptr; growing the
    // vector moves only the unique_ptrs, so earlier addresses hold until the records are cleared.
    Constructor<&TestStyle::Construct>();
}
} // namespace Managed::FieldTransferTests
