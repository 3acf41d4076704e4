/*
 * Turns a managed object graph into binary-formatter records and back. Shapes describes how each
 * class is laid out in the stream, and GraphWriter and GraphReader both walk those descriptions,
 * so the two directions share one layout. The writer numbers objects as it meets them and writes
 * them from a queue; the reader registers objects by id, notes the references between them and
 * fills these in after the end record. Types the reader cannot resolve from its built-in names, a
 * declared struct member or the admitted list fail with a SerializationException. BinaryFormatter
 * at the end connects both to a managed stream.
 */
#include "Platform/Torvic/ClassLibrary/CorlibBinaryFormatter.h"

#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/ClassLibrary/CorlibGuid.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <bit>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using namespace Managed::System;
using namespace Managed::System::Runtime::Serialization;
using namespace Managed::System::Runtime::Serialization::Formatters::Binary;
using Managed::System::Collections::Generic::Dictionary;

// Numbers are moved between memory and stream by memcpy with no byte swapping, so the host's byte
// order has to be the stream's.
static_assert(std::endian::native == std::endian::little, "the record format is little-endian");

namespace
{
// The leading byte of each record. A class record with metadata carries member names and types;
// kClassWithId instead points at an earlier record of the same class.
enum RecordType : uint8_t
{
    kSerializedStreamHeader = 0,
    kClassWithId = 1,
    kSystemClassWithMembersAndTypes = 4,
    kClassWithMembersAndTypes = 5,
    kBinaryObjectString = 6,
    kBinaryArray = 7,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kBinaryLibrary = 12,
    kArraySinglePrimitive = 15,
};

// The per-member type byte in class metadata. It decides what extra information follows: a
// primitive code, a class name, a class name with a library id, or nothing for strings and
// objects.
enum BinaryType : uint8_t
{
    kPrimitive = 0,
    kString = 1,
    kObject = 2,
    kSystemClass = 3,
    kClass = 4,
    kPrimitiveArray = 7,
};

constexpr const char* kCorlibQualifier =
    ", mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
// These strings are built from one another. Dynamic initialization within a source file runs in
// declaration order, so each has to stay below the ones it uses. The reader compares names as
// whole strings, so a changed character makes a stream unreadable.
const std::string kStringArgument = std::string("[System.String") + kCorlibQualifier + "]";
const std::string kPairArguments = "[" + kStringArgument + ",[System.Single" + kCorlibQualifier + "]]";
const std::string kDictionaryName = "System.Collections.Generic.Dictionary`2" + kPairArguments;
const std::string kPairName = "System.Collections.Generic.KeyValuePair`2" + kPairArguments;
const std::string kPairArrayName = kPairName + "[]";
// Appears in the dictionary's metadata as the declared type of Comparer; the value written for
// that member is null.
const std::string kComparerName = "System.Collections.Generic.GenericEqualityComparer`1[" + kStringArgument + "]";

using FloatDictionary = Dictionary<TorvicString*, float>;

// Callers rely on this not returning: MemberOf, for instance, ends with a call to it and no return
// statement.
[[noreturn]] void Fail(const std::string& message)
{
    TorvicThrow(TorvicClassOf<SerializationException>(), message.c_str());
}

// The primitive code of an element type and its size in the stream; 0 for none.
struct PrimitiveKind
{
    uint8_t code;
    uint8_t size;
};
// The reader matches stream codes against this table, and the writer emits them from it. An
// element type without a case yields code 0, which callers treat as not serializable.
PrimitiveKind PrimitiveOf(TorvicElementType type)
{
    switch (type)
    {
    case kTorvicTypeBoolean: return {1, 1};
    case kTorvicTypeU1: return {2, 1};
    case kTorvicTypeR8: return {6, 8};
    case kTorvicTypeI2: return {7, 2};
    case kTorvicTypeI4: return {8, 4};
    case kTorvicTypeI8: return {9, 8};
    case kTorvicTypeI1: return {10, 1};
    case kTorvicTypeR4: return {11, 4};
    case kTorvicTypeU2: return {14, 2};
    case kTorvicTypeU4: return {15, 4};
    case kTorvicTypeU8: return {16, 8};
    default: return {0, 0};
    }
}

// Chooses between system class records, which name no library, and class records that carry a
// library id.
bool IsCorlib(const TorvicClass* klass) { return std::strcmp(klass->image->assemblyName, "mscorlib") == 0; }

std::string LibraryOf(const TorvicClass* klass)
{
    return std::string(klass->image->assemblyName) + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
}

// The dictionary needs the spelling with assembly-qualified type arguments, so its name comes from
// the constant and not from the runtime.
std::string TypeNameOf(const TorvicClass* klass)
{
    if (klass == FloatDictionary::Class())
        return kDictionaryName;
    return torvic_type_get_name(&klass->byValType);
}

// Says how a member's value is stored and moved, which the stream's type byte alone does not: a
// struct and a class reference can both be kClass, yet one is written in place and the other as a
// reference.
enum class MemberKind : uint8_t
{
    Primitive,
    String,
    ObjectReference,
    ClassReference,
    ArrayReference,
    InlineValue,
};

// One member as both sides see it. Name, binary type, primitive code, class name and library are
// checked against the stream; kind, klass and offset come from the runtime's field and decide
// where the value goes in memory.
struct MemberShape
{
    std::string name;
    MemberKind kind;
    BinaryType binaryType;
    // For an array member this is the element's kind, for an enum the kind of its underlying type.
    PrimitiveKind primitive{};
    // The field's class: the referenced, array or inline value class.
    TorvicClass* klass = nullptr;
    // Class members: the class's name and library ("" for system classes).
    std::string className;
    std::string library;
    // From the start of the object's fields (or the value's); -1 reads and discards.
    int32_t offset = -1;
};

// Fields is an ordinary class or struct handled member by member. The other three have
// hand-written member lists; Pointer and Pair also have no klass, so klass must not be read before
// the kind is known.
enum class ShapeKind : uint8_t
{
    Fields,
    Pointer,
    Dictionary,
    Pair,
};

struct ClassShape
{
    ShapeKind kind = ShapeKind::Fields;
    TorvicClass* klass = nullptr;
    std::string name;
    // "" for system classes.
    std::string library;
    std::vector<MemberShape> members;
};

// Guid is the one corlib class described through its fields. Strings, primitive arrays, pointers
// and the string-to-float dictionary have paths of their own.
bool IsAdmittedSystemValue(const TorvicClass* klass) { return klass == TorvicClassOf<Guid>(); }

std::string CannotSerialize(const TorvicClass* klass)
{
    return "Type '" + TypeNameOf(klass) + "' in Assembly '" + klass->image->assemblyName +
           "' is not marked as serializable.";
}

// Caches one shape per class. A shape's address is its identity: the metadata maps and the
// reader's checks against an expected shape compare pointers, so within one writer or reader a
// class must keep a single shape that does not move.
class Shapes
{
  public:
    const ClassShape& Of(TorvicClass* klass)
    {
        auto found = m_Shapes.find(klass);
        if (found != m_Shapes.end())
            return *found->second;
        // Describe can fail, and it runs before the insertion, so a class that cannot be
        // serialized leaves no entry behind.
        auto shape = std::make_unique<ClassShape>(Describe(klass));
        return *m_Shapes.emplace(klass, std::move(shape)).first->second;
    }
    // Native integers and pointers travel as a System.IntPtr struct with one eight-byte member.
    // Offset 0 means the value lies right where the containing field starts.
    const ClassShape& Pointer()
    {
        if (m_Pointer.members.empty())
        {
            m_Pointer.kind = ShapeKind::Pointer;
            m_Pointer.name = "System.IntPtr";
            m_Pointer.members.push_back(MemberShape{"value", MemberKind::Primitive, kPrimitive,
                                                    PrimitiveOf(kTorvicTypeI8), nullptr, "", "", 0});
        }
        return m_Pointer;
    }
    // The key's offset of -1 shows that it has no place in a runtime object. Both PairArray
    // methods handle the key and value themselves and use this shape for the class record.
    const ClassShape& Pair()
    {
        if (m_Pair.members.empty())
        {
            m_Pair.kind = ShapeKind::Pair;
            m_Pair.name = kPairName;
            m_Pair.members.push_back(MemberShape{"key", MemberKind::String, kString, {}, nullptr, "", "", -1});
            m_Pair.members.push_back(MemberShape{"value", MemberKind::Primitive, kPrimitive, PrimitiveOf(kTorvicTypeR4),
                                                 nullptr, "", "", 0});
        }
        return m_Pair;
    }

  private:
    static MemberShape ClassMember(const std::string& name, MemberKind kind, TorvicClass* klass, int32_t offset)
    {
        // The braces fill MemberShape in declaration order, so reordering that struct's fields
        // means changing each such list here.
        return {name,
                kind,
                IsCorlib(klass) ? kSystemClass : kClass,
                {},
                klass,
                TypeNameOf(klass),
                IsCorlib(klass) ? "" : LibraryOf(klass),
                offset};
    }
    // Maps a runtime field to its member description. Types that fall out of the switch reach the
    // failure at the end, which names the member and its type.
    static MemberShape MemberOf(const TorvicField* field, int32_t offset, const std::string& name)
    {
        const TorvicType* type = field->type;
        TorvicClass* klass = type->klass;
        switch (type->elementType)
        {
        case kTorvicTypeString: return {name, MemberKind::String, kString, {}, klass, "", "", offset};
        case kTorvicTypeObject: return {name, MemberKind::ObjectReference, kObject, {}, klass, "", "", offset};
        case kTorvicTypeI:
        case kTorvicTypePtr:
            // The null klass tells both Values methods to use the pointer shape instead of looking
            // one up.
            return {name, MemberKind::InlineValue, kSystemClass, {}, nullptr, "System.IntPtr", "", offset};
        case kTorvicTypeSzArray:
        {
            // Arrays need primitive elements; an array of strings or of classes gives code 0 and
            // fails.
            const PrimitiveKind element = PrimitiveOf(klass->elementClass->byValType.elementType);
            if (element.code != 0)
                return {name, MemberKind::ArrayReference, kPrimitiveArray, element, klass, "", "", offset};
            break;
        }
        case kTorvicTypeValueType:
            // An enum is written as its underlying integer, so an int-based enum takes four bytes
            // with code 8 and leaves no trace of the enum type in the stream.
            if (klass->enumType)
                return {name,       MemberKind::Primitive,
                        kPrimitive, PrimitiveOf(klass->elementClass->byValType.elementType),
                        klass,      "",
                        "",         offset};
            return ClassMember(name, MemberKind::InlineValue, klass, offset);
        case kTorvicTypeClass:
        case kTorvicTypeGenericInst: return ClassMember(name, MemberKind::ClassReference, klass, offset);
        default:
        {
            const PrimitiveKind primitive = PrimitiveOf(type->elementType);
            if (primitive.code != 0)
                return {name, MemberKind::Primitive, kPrimitive, primitive, klass, "", "", offset};
            break;
        }
        }
        Fail("Member '" + name + "' of type '" + torvic_type_get_name(type) + "' cannot be serialized.");
    }
    // Builds the shape of one class without descending into the classes of its members. A struct
    // member's shape is looked up when its value is written or read, so an unsuitable struct fails
    // at that point.
    static ClassShape Describe(TorvicClass* klass)
    {
        ClassShape shape;
        shape.klass = klass;
        shape.name = TypeNameOf(klass);
        if (klass == FloatDictionary::Class())
        {
            shape.kind = ShapeKind::Dictionary;
            const PrimitiveKind int32 = PrimitiveOf(kTorvicTypeI4);
            // The offsets are -1 because none of these members is copied straight to or from the
            // dictionary's memory. The writer computes them, and the reader discards the numbers
            // and rebuilds the entries from the pairs.
            shape.members = {
                MemberShape{"Version", MemberKind::Primitive, kPrimitive, int32, nullptr, "", "", -1},
                MemberShape{"Comparer", MemberKind::ClassReference, kSystemClass, {}, nullptr, kComparerName, "", -1},
                MemberShape{"HashSize", MemberKind::Primitive, kPrimitive, int32, nullptr, "", "", -1},
                MemberShape{
                    "KeyValuePairs", MemberKind::ClassReference, kSystemClass, {}, nullptr, kPairArrayName, "", -1},
            };
            return shape;
        }
        // A class needs the serializable flag, and a corlib class must also be admitted by name.
        // The dictionary has already returned above, so it skips this test.
        if ((klass->flags & kTorvicTypeSerializable) == 0 || (IsCorlib(klass) && !IsAdmittedSystemValue(klass)))
            Fail(CannotSerialize(klass));
        if (!IsCorlib(klass))
            shape.library = LibraryOf(klass);
        constexpr auto header = static_cast<int32_t>(kTorvicObjectHeaderSize);
        // Base classes' fields first, named after their class as the format does.
        for (size_t depth = 0; depth <= klass->depth; ++depth)
        {
            // The last ancestor is the class itself, whose fields keep their plain names. A field
            // hp inherited from Unit is called "Unit+hp", which keeps it apart from a field hp of
            // the derived class.
            const TorvicClass* owner = klass->ancestors[depth];
            for (const TorvicField* field : owner->fields)
            {
                // A negative offset gives the field no place in the instance data, so it stays out
                // of the stream.
                if (field->offset < 0)
                    continue;
                const std::string name = owner == klass ? field->name : std::string(owner->name) + "+" + field->name;
                // Field offsets count from the object's start, shape offsets from the end of its
                // header. With a 16-byte header, a field at 24 gets the offset 8. Struct fields
                // are treated the same way, so the offset also works inside a containing object.
                shape.members.push_back(MemberOf(field, field->offset - header, name));
            }
        }
        return shape;
    }

    std::unordered_map<const TorvicClass*, std::unique_ptr<ClassShape>> m_Shapes;
    ClassShape m_Pointer;
    ClassShape m_Pair;
};

// The origin for shape offsets; both sides must add a member's offset to this address, not to the
// object's own.
uint8_t* FieldsOf(TorvicObject* object) { return reinterpret_cast<uint8_t*>(object) + kTorvicObjectHeaderSize; }

// Writes one graph and is then spent, since Write moves the buffer out. Objects go breadth first:
// a reference emits an id at once and queues the target, whose record follows later. Strings held
// by string members are written on the spot instead.
class GraphWriter
{
  public:
    std::vector<uint8_t> Write(Object* graph)
    {
        // The header names object 1 as the root, which holds because the root is the first to take
        // an id from m_NextId. A null graph has the same header, then a null record and the end
        // record: 17 + 1 + 1 = 19 bytes.
        Byte(kSerializedStreamHeader);
        Int32(1);
        Int32(-1);
        Int32(1);
        Int32(0);
        if (graph == nullptr)
        {
            Byte(kObjectNull);
        }
        else
        {
            Enqueue(reinterpret_cast<TorvicObject*>(graph), false);
            while (!m_Pending.empty())
            {
                // The entry is copied because pop_front destroys it, and WriteObject may append to
                // the same queue.
                const Pending next = m_Pending.front();
                m_Pending.pop_front();
                WriteObject(next);
            }
        }
        Byte(kMessageEnd);
        return std::move(m_Out);
    }

  private:
    struct Pending
    {
        TorvicObject* object;
        int32_t id;
        // The key-value pair array of this dictionary.
        bool pairs;
    };

    void Byte(uint8_t value) { m_Out.push_back(value); }
    void Raw(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        m_Out.insert(m_Out.end(), bytes, bytes + size);
    }
    void Int32(int32_t value) { Raw(&value, 4); }
    // The length goes first, seven bits per byte from the low end, with the high bit set while
    // more follow. For 300, the low bits 0x2C give 0xAC, then 300 >> 7 = 2 gives 0x02. The length
    // counts UTF-8 bytes, not characters.
    void Text(const std::string& text)
    {
        for (uint32_t length = static_cast<uint32_t>(text.size());; length >>= 7)
        {
            if (length < 0x80)
            {
                Byte(static_cast<uint8_t>(length));
                break;
            }
            Byte(static_cast<uint8_t>(length | 0x80));
        }
        Raw(text.data(), text.size());
    }

    // Assigns the id before the record exists, so references can point forward and a cycle ends at
    // the id already stored.
    int32_t Enqueue(TorvicObject* object, bool pairs)
    {
        const int32_t id = m_NextId++;
        // A pair array is queued under its dictionary's pointer with a second id. Storing that id
        // would be wrong for references to the dictionary, so m_Ids keeps the dictionary's own.
        if (!pairs)
            m_Ids.emplace(object, id);
        m_Pending.push_back({object, id, pairs});
        return id;
    }
    // Used for members whose target gets a record of its own. An object seen before yields its old
    // id, so shared objects stay shared after reading.
    void Reference(TorvicObject* object)
    {
        if (object == nullptr)
            return Byte(kObjectNull);
        auto found = m_Ids.find(object);
        Byte(kMemberReference);
        Int32(found != m_Ids.end() ? found->second : Enqueue(object, false));
    }
    void StringValue(TorvicString* string)
    {
        if (string == nullptr)
            return Byte(kObjectNull);
        // The string may have been written in place already, or be queued because an object member
        // refers to it. Either way its id exists and a second record would repeat it.
        auto found = m_Ids.find(reinterpret_cast<TorvicObject*>(string));
        if (found != m_Ids.end())
        {
            Byte(kMemberReference);
            return Int32(found->second);
        }
        const int32_t id = m_NextId++;
        m_Ids.emplace(reinterpret_cast<TorvicObject*>(string), id);
        StringRecord(id, string);
    }
    void StringRecord(int32_t id, TorvicString* string)
    {
        Byte(kBinaryObjectString);
        Int32(id);
        Text(TorvicStringToUtf8(string));
    }
    // Emits the library record at the moment of first use, so it must be called before the first
    // byte of the record that refers to it.
    int32_t Library(const std::string& name)
    {
        auto found = m_Libraries.find(name);
        if (found != m_Libraries.end())
            return found->second;
        const int32_t id = m_NextId++;
        m_Libraries.emplace(name, id);
        Byte(kBinaryLibrary);
        Int32(id);
        Text(name);
        return id;
    }

    // The class record of the shape (its metadata the first time), not its values.
    void ClassHeader(int32_t id, const ClassShape& shape)
    {
        // Metadata is written once per shape. If object 1 introduced a class, a later object 5 of
        // that class starts with kClassWithId, 5, 1 and goes straight to its values.
        auto found = m_Metadata.find(&shape);
        if (found != m_Metadata.end())
        {
            Byte(kClassWithId);
            Int32(id);
            Int32(found->second);
            return;
        }
        // Library ids are collected up front, because Library may write a record and that must not
        // land in the middle of this one. The ids are kept in member order for the loop below.
        std::vector<int32_t> libraries;
        for (const MemberShape& member : shape.members)
            if (member.binaryType == kClass)
                libraries.push_back(Library(member.library));
        const int32_t library = shape.library.empty() ? 0 : Library(shape.library);
        m_Metadata.emplace(&shape, id);
        Byte(shape.library.empty() ? kSystemClassWithMembersAndTypes : kClassWithMembersAndTypes);
        Int32(id);
        Text(shape.name);
        Int32(static_cast<int32_t>(shape.members.size()));
        for (const MemberShape& member : shape.members)
            Text(member.name);
        // Names, type bytes and extra type information are three separate runs, not one group per
        // member, so the loops cannot be merged.
        for (const MemberShape& member : shape.members)
            Byte(member.binaryType);
        size_t nextLibrary = 0;
        for (const MemberShape& member : shape.members)
        {
            if (member.binaryType == kPrimitive || member.binaryType == kPrimitiveArray)
                Byte(member.primitive.code);
            else if (member.binaryType == kSystemClass)
                Text(member.className);
            else if (member.binaryType == kClass)
            {
                Text(member.className);
                // Steps through the ids in the order they were collected; the conditions in both
                // loops have to select the same members.
                Int32(libraries[nextLibrary++]);
            }
        }
        if (!shape.library.empty())
            Int32(library);
    }

    // Expects real offsets, so the dictionary and pair shapes with their -1 offsets must not be
    // passed in; WriteObject and PairArray deal with those.
    void Values(const ClassShape& shape, const uint8_t* fields)
    {
        for (const MemberShape& member : shape.members)
        {
            const uint8_t* at = fields + member.offset;
            switch (member.kind)
            {
            case MemberKind::Primitive: Raw(at, member.primitive.size); break;
            case MemberKind::String: StringValue(*reinterpret_cast<TorvicString* const*>(at)); break;
            case MemberKind::ObjectReference:
            case MemberKind::ClassReference:
            case MemberKind::ArrayReference: Reference(*reinterpret_cast<TorvicObject* const*>(at)); break;
            case MemberKind::InlineValue:
            {
                const ClassShape& value = member.klass == nullptr ? m_Shapes.Pointer() : m_Shapes.Of(member.klass);
                // A struct is written in place with its own class record and a fresh id, which is
                // not stored in m_Ids because nothing can refer to a value inside another object.
                ClassHeader(m_NextId++, value);
                Values(value, at);
                break;
            }
            }
        }
    }

    void WriteObject(const Pending& pending)
    {
        TorvicObject* object = pending.object;
        TorvicClass* klass = object->klass;
        if (pending.pairs)
            return PairArray(pending.id, reinterpret_cast<FloatDictionary*>(object));
        // Strings arrive here as the root or through an object member; string members go through
        // StringValue.
        if (klass == TorvicClassOf<TorvicString>())
            return StringRecord(pending.id, reinterpret_cast<TorvicString*>(object));
        if (klass->rank == 1 && klass->byValType.elementType == kTorvicTypeSzArray)
        {
            const PrimitiveKind element = PrimitiveOf(klass->elementClass->byValType.elementType);
            if (element.code == 0)
                Fail(CannotSerialize(klass));
            auto* array = reinterpret_cast<TorvicArray*>(object);
            Byte(kArraySinglePrimitive);
            Int32(pending.id);
            Int32(static_cast<int32_t>(array->length));
            Byte(element.code);
            // Elements are copied as one block. Three floats make 3 * 4 = 12 bytes after the
            // element code.
            Raw(array->elements, array->length * element.size);
            return;
        }
        const ClassShape& shape = m_Shapes.Of(klass);
        // A boxed value would be a struct with a record of its own, and structs are written inside
        // their containing object.
        if (klass->valueType)
            Fail(CannotSerialize(klass));
        ClassHeader(pending.id, shape);
        if (shape.kind != ShapeKind::Dictionary)
            return Values(shape, FieldsOf(object));
        auto* dictionary = reinterpret_cast<FloatDictionary*>(object);
        // The four values follow the member order set in Describe: version, comparer, bucket count
        // and pairs. A dictionary without buckets writes 0, and its pair array still follows with
        // a length of 0.
        Int32(dictionary->version);
        Byte(kObjectNull);
        Int32(dictionary->buckets == nullptr ? 0 : static_cast<int32_t>(dictionary->buckets->length));
        Byte(kMemberReference);
        // Queues the dictionary a second time for its pairs. When a dictionary is the root with id
        // 1, its pair array gets id 2.
        Int32(Enqueue(object, true));
    }

    // Each pair is a class record followed by its key and value. In the example of a root
    // dictionary with array id 2, the first pair takes id 3 and its new key string id 4.
    void PairArray(int32_t id, FloatDictionary* dictionary)
    {
        Byte(kBinaryArray);
        Int32(id);
        Byte(0); // single
        Int32(1);
        Int32(dictionary->get_Count());
        Byte(kSystemClass);
        // The record holds the element type's name, so the trailing "[]" is cut off.
        Text(kPairArrayName.substr(0, kPairArrayName.size() - 2));
        dictionary->ForEachEntry(
            [&](TorvicString* key, float value)
            {
                ClassHeader(m_NextId++, m_Shapes.Pair());
                StringValue(key);
                Raw(&value, 4);
            });
    }

    std::vector<uint8_t> m_Out;
    // One counter serves objects, strings, structs, pairs and libraries, because the reader
    // requires ids to be unique across all of them.
    int32_t m_NextId = 1;
    std::unordered_map<const TorvicObject*, int32_t> m_Ids;
    std::unordered_map<std::string, int32_t> m_Libraries;
    // Maps a shape to the id of the record that carried its metadata.
    std::unordered_map<const ClassShape*, int32_t> m_Metadata;
    std::deque<Pending> m_Pending;
    Shapes m_Shapes;
};

// Parses one stream. Records are read in order, objects are created and registered by id, and
// references are collected as fixups, because their targets may come later. Each length is tested
// against the bytes left, and class metadata must equal the runtime's own shape; the stream's
// description is compared and not used for layout.
class GraphReader
{
  public:
    GraphReader(std::span<const uint8_t> bytes, std::span<TorvicClass* const> admitted)
        : m_In(bytes), m_Admitted(admitted)
    {
    }

    Object* Read()
    {
        if (Byte() != kSerializedStreamHeader)
            Fail("The input stream is not a valid binary format.");
        // The header id after the root id is read and dropped. The two numbers that follow must be
        // version 1 and 0.
        const int32_t root = Int32();
        Int32();
        if (Int32() != 1 || Int32() != 0)
            Fail("The input stream is not a valid binary format.");
        // The collector sees the objects through this list on the stack.
        m_Objects = Collections::Generic::List<Object*>::New(4);
        bool rootIsNull = false;
        for (bool first = true;; first = false)
        {
            const uint8_t record = Byte();
            if (record == kMessageEnd)
                break;
            // A null record counts as the root just in first place. Later ones go to TopLevel,
            // which refuses them.
            if (first && record == kObjectNull)
            {
                rootIsNull = true;
                continue;
            }
            TopLevel(record);
        }
        if (rootIsNull)
            return nullptr;
        // Runs after the end record, when every object that the stream contains has been
        // registered.
        for (const Fixup& fixup : m_Fixups)
            Apply(fixup);
        Object* graph = Find(root);
        // A pair array is an internal helper dictionary and must not be handed out as the graph.
        if (graph == nullptr || m_PairArrays.count(root) != 0)
            Fail("The stream holds no object with the top object's id " + std::to_string(root) + ".");
        return graph;
    }

  private:
    // What a pending reference may point at: a string, any object but a pair array, an instance
    // assignable to a given class, or a pair array.
    enum class Expect : uint8_t
    {
        String,
        Any,
        Class,
        Pairs,
    };
    // A reference to store later. The owner is the whole object even when the member lies in a
    // nested struct, and the offset counts from that object's first field. Owners stay reachable
    // through m_Objects, where they are registered before their values are read.
    struct Fixup
    {
        TorvicObject* owner;
        int32_t offset;
        int32_t id;
        Expect expect;
        TorvicClass* klass;
    };

    size_t Left() const { return m_In.size() - m_Position; }
    const uint8_t* Take(size_t count)
    {
        // Compares with the remaining size instead of adding to the position, so a huge count
        // cannot wrap around and pass.
        if (count > Left())
            Fail("End of Stream encountered before parsing was completed.");
        const uint8_t* at = m_In.data() + m_Position;
        m_Position += count;
        return at;
    }
    uint8_t Byte() { return *Take(1); }
    int32_t Int32()
    {
        int32_t value;
        std::memcpy(&value, Take(4), 4);
        return value;
    }
    // A count of items of at least `size` bytes each.
    int32_t Count(size_t size)
    {
        const int32_t count = Int32();
        // Limits a count before anything is allocated for it. With 10 bytes left and items of at
        // least 2 bytes, 5 is accepted and 6 fails. Dividing avoids the overflow that multiplying
        // could cause.
        if (count < 0 || static_cast<size_t>(count) > Left() / size)
            Fail("The count " + std::to_string(count) + " exceeds the stream.");
        return count;
    }
    std::string Text()
    {
        uint32_t length = 0;
        for (int shift = 0;; shift += 7)
        {
            // Shifts 0, 7, 14, 21 and 28 allow five bytes, enough for 32 bits; a sixth would shift
            // by 35, beyond the width of the number.
            if (shift > 28)
                Fail("A string length is malformed.");
            const uint8_t byte = Byte();
            length |= static_cast<uint32_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0)
                break;
        }
        const auto* at = reinterpret_cast<const char*>(Take(length));
        return std::string(at, length);
    }
    // A new id, unique in the stream.
    int32_t NewId(bool object)
    {
        const int32_t id = Int32();
        // Zero and repeated ids fail for all records. Negative ids fail where the caller asks for
        // an object id, and pass for libraries, class records and keys.
        if ((object && id <= 0) || id == 0 || !m_Ids.insert(id).second)
            Fail("The object id " + std::to_string(id) + " is invalid or repeated.");
        return id;
    }
    void Register(int32_t id, Object* object)
    {
        // Stores the position the object is about to get in the list, so the index must be
        // recorded before Add.
        m_Index.emplace(id, m_Objects->get_Count());
        m_Objects->Add(object);
    }
    Object* Find(int32_t id)
    {
        auto found = m_Index.find(id);
        return found == m_Index.end() ? nullptr : m_Objects->get_Item(found->second);
    }

    TorvicString* StringRecord(bool object)
    {
        const int32_t id = NewId(object);
        const std::string text = Text();
        TorvicString* string = torvic_string_new_utf8(text.data(), text.size());
        Register(id, reinterpret_cast<Object*>(string));
        return string;
    }

    // Handles a record that stands by itself, not inside another object's values.
    void TopLevel(uint8_t record)
    {
        switch (record)
        {
        case kBinaryLibrary:
        {
            const int32_t id = NewId(false);
            m_Libraries.emplace(id, Text());
            return;
        }
        case kBinaryObjectString: StringRecord(true); return;
        case kArraySinglePrimitive: PrimitiveArray(); return;
        case kBinaryArray: PairArray(); return;
        case kClassWithId:
        case kSystemClassWithMembersAndTypes:
        case kClassWithMembersAndTypes:
        {
            int32_t id = 0;
            const ClassShape& shape = ClassHeader(record, nullptr, id);
            // The kind tests come first because the pointer and pair shapes have a null klass,
            // which the last test would dereference.
            if (shape.kind == ShapeKind::Pointer || shape.kind == ShapeKind::Pair || shape.klass->valueType)
                Fail("'" + shape.name + "' cannot stand alone.");
            TorvicObject* object = torvic_object_new(shape.klass);
            // The object is created without its constructor. An empty free list is marked by -1,
            // and 0 would name the first entry as free, so this must be set before Apply adds
            // pairs.
            if (shape.kind == ShapeKind::Dictionary)
                reinterpret_cast<FloatDictionary*>(object)->freeList = -1;
            // Registered before its values are read: reading them can allocate strings, and the
            // collector finds the new object through the list.
            Register(id, reinterpret_cast<Object*>(object));
            Values(shape, object, 0);
            return;
        }
        default: Fail("The record type " + std::to_string(record) + " is not admitted here.");
        }
    }

    void PrimitiveArray()
    {
        const int32_t id = NewId(true);
        const int32_t length = Int32();
        const uint8_t code = Byte();
        TorvicClass* element = nullptr;
        uint8_t size = 0;
        // The code is matched against byte, int and float elements, and other codes are refused
        // below.
        for (TorvicClass* candidate :
             {TorvicTypeOf<uint8_t>()->klass, TorvicTypeOf<int32_t>()->klass, TorvicTypeOf<float>()->klass})
            if (PrimitiveOf(candidate->byValType.elementType).code == code)
            {
                element = candidate;
                size = PrimitiveOf(candidate->byValType.elementType).size;
            }
        if (element == nullptr)
            Fail("Arrays of the primitive type " + std::to_string(code) + " are not admitted.");
        // With 10 bytes left and four-byte elements, 10 / 4 = 2 elements fit and a length of 3
        // fails before the array is allocated.
        if (length < 0 || static_cast<size_t>(length) > Left() / size)
            Fail("The array length " + std::to_string(length) + " exceeds the stream.");
        TorvicArray* array = torvic_array_new(element, static_cast<uint64_t>(length));
        if (array == nullptr)
            TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
        std::memcpy(array->elements, Take(static_cast<size_t>(length) * size), static_cast<size_t>(length) * size);
        Register(id, reinterpret_cast<Object*>(array));
    }

    void PairArray()
    {
        const int32_t id = NewId(true);
        const uint8_t arrayType = Byte();
        const int32_t rank = Int32();
        if (arrayType != 0 || rank != 1)
            Fail("Only single-dimensional arrays of key-value pairs are admitted.");
        const int32_t length = Count(2);
        if (Byte() != kSystemClass || Text() != kPairArrayName.substr(0, kPairArrayName.size() - 2))
            Fail("Only arrays of string-to-float key-value pairs are admitted.");
        // The pairs are gathered in a temporary dictionary under the array's id. Recording the id
        // in m_PairArrays keeps Read and Apply from treating it as an ordinary object.
        FloatDictionary* pairs = FloatDictionary::New();
        Register(id, reinterpret_cast<Object*>(pairs));
        m_PairArrays.insert(id);
        for (int32_t i = 0; i < length; ++i)
        {
            int32_t pairId = 0;
            const ClassShape& shape = ClassHeader(Byte(), nullptr, pairId);
            if (shape.kind != ShapeKind::Pair)
                Fail("A key-value pair array holds '" + shape.name + "'.");
            TorvicString* key = nullptr;
            const uint8_t record = Byte();
            // The key is hashed when the pair is added, so it must exist by now: either a string
            // record in place or a reference to a string read earlier. A forward reference fails.
            if (record == kBinaryObjectString)
                key = StringRecord(false);
            else if (record == kMemberReference)
            {
                Object* known = Find(Int32());
                if (known == nullptr || known->klass != TorvicClassOf<TorvicString>())
                    Fail("A key refers to no string read before it.");
                key = reinterpret_cast<TorvicString*>(known);
            }
            else
                Fail("A key is not a string.");
            float value;
            std::memcpy(&value, Take(4), 4);
            // Tested before Add, so a repeated key is reported as a serialization failure with the
            // key's text.
            if (pairs->ContainsKey(key))
                Fail("The key '" + TorvicStringToUtf8(key) + "' is repeated.");
            pairs->Add(key, value);
        }
    }

    // A struct member's own type is admitted with the class that declares the member.
    const ClassShape* Resolve(uint8_t record, const std::string& name, int32_t libraryId, const ClassShape* expected)
    {
        // System records carry no library, so their names are matched against a fixed set. Null
        // leaves the error message to the caller.
        if (record == kSystemClassWithMembersAndTypes)
        {
            if (name == "System.Guid")
                return &m_Shapes.Of(TorvicClassOf<Guid>());
            if (name == "System.IntPtr")
                return &m_Shapes.Pointer();
            if (name == kDictionaryName)
                return &m_Shapes.Of(FloatDictionary::Class());
            if (name == kPairName)
                return &m_Shapes.Pair();
            return nullptr;
        }
        auto library = m_Libraries.find(libraryId);
        if (library == m_Libraries.end())
            Fail("The library id " + std::to_string(libraryId) + " names no library.");
        // This comes before the admitted list, so a struct need not be listed there when a
        // resolved class declares it as a member.
        if (expected != nullptr && expected->name == name && expected->library == library->second)
            return expected;
        // Name and full library text must both match, and a listed class without the serializable
        // flag is passed over.
        for (TorvicClass* klass : m_Admitted)
            if ((klass->flags & kTorvicTypeSerializable) != 0 && TypeNameOf(klass) == name &&
                LibraryOf(klass) == library->second)
                return &m_Shapes.Of(klass);
        return nullptr;
    }

    // Reads a class record's header; `expected` (when given) is the only class admitted.
    const ClassShape& ClassHeader(uint8_t record, const ClassShape* expected, int32_t& id)
    {
        if (record == kClassWithId)
        {
            id = NewId(false);
            // The id refers to a class record read earlier in the stream. Its shape was checked
            // against the runtime then, so no members are compared again.
            auto found = m_Metadata.find(Int32());
            if (found == m_Metadata.end())
                Fail("A class record refers to no metadata read before it.");
            if (expected != nullptr && found->second != expected)
                Fail("A member holds '" + found->second->name + "' instead of '" + expected->name + "'.");
            return *found->second;
        }
        if (record != kSystemClassWithMembersAndTypes && record != kClassWithMembersAndTypes)
            Fail("The record type " + std::to_string(record) + " is not admitted here.");
        id = NewId(false);
        const std::string name = Text();
        // Each member takes at least one byte for the length of its name and one for its type,
        // hence the minimum of 2.
        const int32_t count = Count(2);
        std::vector<MemberShape> members(static_cast<size_t>(count));
        for (MemberShape& member : members)
            member.name = Text();
        for (MemberShape& member : members)
            member.binaryType = static_cast<BinaryType>(Byte());
        // Reads the extra type information in the same order as the writer's ClassHeader emits it.
        // Only the descriptive fields are filled; kind, klass and offset stay unset in these local
        // members.
        for (MemberShape& member : members)
        {
            switch (member.binaryType)
            {
            case kPrimitive:
            case kPrimitiveArray: member.primitive.code = Byte(); break;
            case kSystemClass: member.className = Text(); break;
            case kClass:
            {
                member.className = Text();
                auto library = m_Libraries.find(Int32());
                if (library == m_Libraries.end())
                    Fail("A member's library id names no library.");
                member.library = library->second;
                break;
            }
            case kString:
            case kObject: break;
            default: Fail("The member type " + std::to_string(member.binaryType) + " is not admitted.");
            }
        }
        // The library id closes the record, after the member information, and system records have
        // none.
        const int32_t library = record == kClassWithMembersAndTypes ? Int32() : 0;
        const ClassShape* shape = Resolve(record, name, library, expected);
        if (shape == nullptr)
            Fail("The type '" + name + "' is not admitted.");
        if (expected != nullptr && shape != expected)
            Fail("A member holds '" + name + "' instead of '" + expected->name + "'.");
        // Count, order and each described property must agree, so a renamed, moved or retyped
        // field makes the stream fail instead of filling the wrong memory.
        bool same = members.size() == shape->members.size();
        for (size_t i = 0; same && i < members.size(); ++i)
        {
            const MemberShape& mine = shape->members[i];
            same = members[i].name == mine.name && members[i].binaryType == mine.binaryType &&
                   members[i].primitive.code == mine.primitive.code && members[i].className == mine.className &&
                   members[i].library == mine.library;
        }
        if (!same)
            Fail("The members of '" + name + "' do not match the type's.");
        // Entered after the comparison, so a later kClassWithId can refer only to metadata that
        // matched.
        m_Metadata.emplace(id, shape);
        return *shape;
    }

    // The values of the shape's members into the owner at the base offset.
    void Values(const ClassShape& shape, TorvicObject* owner, int32_t base)
    {
        uint8_t* fields = FieldsOf(owner) + base;
        for (const MemberShape& member : shape.members)
        {
            switch (member.kind)
            {
            case MemberKind::Primitive:
            {
                const uint8_t* at = Take(member.primitive.size);
                // Code 1 is a Boolean, and a byte other than 0 or 1 is no valid value for one in
                // memory.
                if (member.primitive.code == 1 && *at > 1)
                    Fail("A Boolean member holds " + std::to_string(*at) + ".");
                // The bytes are consumed in any case; an offset of -1, as for a dictionary's
                // Version and HashSize, drops them.
                if (member.offset >= 0)
                    std::memcpy(fields + member.offset, at, member.primitive.size);
                break;
            }
            case MemberKind::InlineValue:
            {
                const ClassShape& value = member.klass == nullptr ? m_Shapes.Pointer() : m_Shapes.Of(member.klass);
                int32_t id = 0;
                ClassHeader(Byte(), &value, id);
                // The owner stays the outer object and the base grows: a struct at offset 8 with a
                // member at 4 puts that member at 12, and fixups inside the struct use the same
                // sum.
                Values(value, owner, base + member.offset);
                break;
            }
            default: Reference(shape, member, owner, base + member.offset); break;
            }
        }
    }

    void Reference(const ClassShape& shape, const MemberShape& member, TorvicObject* owner, int32_t offset)
    {
        const uint8_t record = Byte();
        // Null writes nothing, which relies on a new object's fields starting as null.
        if (record == kObjectNull)
            return;
        // Comparer accepts nothing but null, matching what the writer emits.
        const bool comparer = shape.kind == ShapeKind::Dictionary && member.name == "Comparer";
        if (record == kBinaryObjectString && !comparer &&
            (member.kind == MemberKind::String || member.kind == MemberKind::ObjectReference))
        {
            *reinterpret_cast<TorvicString**>(FieldsOf(owner) + offset) = StringRecord(true);
            return;
        }
        if (record != kMemberReference || comparer)
            Fail("Member '" + member.name + "' of '" + shape.name + "' holds a record it cannot hold.");
        const int32_t id = Int32();
        // KeyValuePairs is the one dictionary member that gets this far. Its shape offset is -1,
        // so 0 is recorded, and Apply does not use it for pairs.
        if (shape.kind == ShapeKind::Dictionary)
            m_Fixups.push_back({owner, 0, id, Expect::Pairs, nullptr});
        else if (member.kind == MemberKind::String)
            m_Fixups.push_back({owner, offset, id, Expect::String, nullptr});
        else if (member.kind == MemberKind::ObjectReference)
            m_Fixups.push_back({owner, offset, id, Expect::Any, nullptr});
        else
            m_Fixups.push_back({owner, offset, id, Expect::Class, member.klass});
    }

    void Apply(const Fixup& fixup)
    {
        Object* target = Find(fixup.id);
        const bool pairs = m_PairArrays.count(fixup.id) != 0;
        // The comparison works both ways: a dictionary's pairs must come from a pair array, and
        // other members must not receive one.
        bool fits = target != nullptr && pairs == (fixup.expect == Expect::Pairs);
        if (fits && fixup.expect == Expect::String)
            fits = target->klass == TorvicClassOf<TorvicString>();
        // Assignable types pass, so a member declared as a base class can hold a derived object.
        // Array members are tested here too, against their array class.
        if (fits && fixup.expect == Expect::Class)
            fits = torvic_class_is_assignable_from(fixup.klass, target->klass);
        if (!fits)
            Fail("The reference to object " + std::to_string(fixup.id) + " does not fit its member.");
        if (fixup.expect != Expect::Pairs)
        {
            *reinterpret_cast<Object**>(FieldsOf(fixup.owner) + fixup.offset) = target;
            return;
        }
        auto* dictionary = reinterpret_cast<FloatDictionary*>(fixup.owner);
        if (dictionary->get_Count() != 0)
            Fail("A dictionary's pairs are given twice.");
        // Entries are copied into the dictionary, so the temporary one is not shared, even if two
        // dictionaries name the same array.
        reinterpret_cast<FloatDictionary*>(target)->ForEachEntry([&](TorvicString* key, float value)
                                                                 { dictionary->Add(key, value); });
    }

    std::span<const uint8_t> m_In;
    size_t m_Position = 0;
    std::span<TorvicClass* const> m_Admitted;
    Collections::Generic::List<Object*>* m_Objects = nullptr;
    // Maps an id to a position in m_Objects. m_Ids also holds ids that name no object, such as
    // those of libraries and structs.
    std::unordered_map<int32_t, int32_t> m_Index;
    std::unordered_set<int32_t> m_Ids;
    std::unordered_set<int32_t> m_PairArrays;
    std::unordered_map<int32_t, std::string> m_Libraries;
    std::unordered_map<int32_t, const ClassShape*> m_Metadata;
    std::vector<Fixup> m_Fixups;
    Shapes m_Shapes;
};

void CheckStream(IO::Stream* stream)
{
    if (stream == nullptr)
        TorvicRaiseArgumentNull("serializationStream");
}
} // namespace

namespace Managed::System::Runtime::Serialization::Formatters::Binary
{
void BinaryFormatter::Serialize(IO::Stream* serializationStream, Object* graph)
{
    CheckStream(serializationStream);
    // The whole graph is turned into bytes before the stream is called, so a graph that cannot be
    // serialized leaves the stream untouched.
    const std::vector<uint8_t> bytes = GraphWriter().Write(graph);
    auto* array = Collections::Generic::TorvicNewArrayOf<uint8_t>(static_cast<int32_t>(bytes.size()));
    std::memcpy(reinterpret_cast<TorvicArray*>(array)->elements, bytes.data(), bytes.size());
    TorvicCallVirtual<&IO::Stream::Write>(serializationStream, array, 0, static_cast<int32_t>(bytes.size()));
}

// With an empty list, the classes that can be read are the built-in system ones; a class from
// another library fails as not admitted.
Object* BinaryFormatter::Deserialize(IO::Stream* serializationStream) { return Deserialize(serializationStream, {}); }

Object* BinaryFormatter::Deserialize(IO::Stream* serializationStream, std::span<TorvicClass* const> admitted)
{
    CheckStream(serializationStream);
    const int64_t left = TorvicCallVirtual<&IO::Stream::get_Length>(serializationStream) -
                         TorvicCallVirtual<&IO::Stream::get_Position>(serializationStream);
    // Takes what lies between position and end: a length of 100 at position 40 gives 60 bytes. A
    // position past the end gives 0, and the reader then fails on its first byte.
    const auto size = static_cast<int32_t>(std::max<int64_t>(left, 0));
    auto* buffer = Collections::Generic::TorvicNewArrayOf<uint8_t>(size);
    const int32_t read = TorvicCallVirtual<&IO::Stream::Read>(serializationStream, buffer, 0, size);
    const uint8_t* bytes = reinterpret_cast<TorvicArray*>(buffer)->elements;
    // The span covers the count that Read reported, not the buffer's size, so unfilled bytes are
    // not parsed.
    return GraphReader(std::span<const uint8_t>(bytes, static_cast<size_t>(read)), admitted).Read();
}

TORVIC_CLASS(kTorvicCorlib, BinaryFormatter, Object, "System.Runtime.Serialization.Formatters.Binary",
             "BinaryFormatter", kTorvicTypePublic | kTorvicTypeSealed)
{
    Constructor<&BinaryFormatter::Construct>();
    Method<&BinaryFormatter::Serialize>("Serialize");
    // The cast picks the overload with one parameter; the one that takes an admitted list is for
    // native callers and is not registered.
    Method<static_cast<Object* (BinaryFormatter::*)(IO::Stream*)>(&BinaryFormatter::Deserialize)>("Deserialize");
}
} // namespace Managed::System::Runtime::Serialization::Formatters::Binary

namespace Managed::System::Runtime::Serialization
{
// Registers no members of its own; it gives Fail a managed type to throw.
TORVIC_CLASS(kTorvicCorlib, SerializationException, SystemException, "System.Runtime.Serialization",
             "SerializationException", kTorvicTypePublic | kTorvicTypeSerializable)
{
}
} // namespace Managed::System::Runtime::Serialization
