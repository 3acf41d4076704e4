/*
 * Holds two process-wide lookup tables used when stored data differs from what the code asks for:
 * one maps a pair of type names to a function that converts the value, the other maps a type and
 * current field name to the field's former names. Both are keyed by the text of the names but keep
 * only the pointers. The converter table is filled and emptied by runtime start-up and shutdown
 * hooks. Class ids become types through a separately installed lookup.
 */
#include "Runtime/Serialize/Transfer/ConversionTable.h"

#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <cstring>
#include <map>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{
using ConverterMap = std::map<std::pair<const char*, const char*>, ConversionFunction, TextPairLess>;
// A function-local static is built on first call, so registrations made while other globals are
// still being constructed find a usable map.
ConverterMap& Converters()
{
    static ConverterMap map;
    return map;
}
bool g_BasicConvertersRegistered = false;
// Read at each conversion rather than at registration, so a lookup installed after the converters
// were registered still takes effect.
ClassIDToTypeLookup g_ClassIDToType = nullptr;

// Stored integers are widened by their own signedness, then cut to the requested width; a
// requested bool is 1 for any non-zero value. A stored bool is its raw byte.
template <typename Stored, typename Requested> void Convert(void* destination, TypeTreeCheckedRead& reader)
{
    // The stored type decides the widening: byte 0xFF read as SInt8 is -1 and becomes 4294967295
    // for "unsigned int", while read as UInt8 it becomes 255. Narrowing keeps the low bits, so a
    // stored int of 300 gives 44 for "UInt8".
    const Stored value = reader.ReadCurrentValue<Stored>();
    Requested result;
    if constexpr (std::is_same_v<Requested, bool>)
        result = value != 0;
    else
        result = static_cast<Requested>(value);
    // The destination is untyped, so the value is copied as bytes; the caller must provide
    // sizeof(Requested) bytes there.
    std::memcpy(destination, &result, sizeof(result));
}

// The class of a stored class id; -1 (0xFFFF for 16 bits) names no class.
template <typename Stored> void ConvertToType(void* destination, TypeTreeCheckedRead& reader)
{
    const Stored value = reader.ReadCurrentValue<Stored>();
    // The comparison happens in the stored width, before widening. A 16-bit unsigned 0xFFFF would
    // otherwise reach the lookup as class id 65535.
    const bool none = value == static_cast<Stored>(-1);
    const RuntimeType* type =
        none || g_ClassIDToType == nullptr ? nullptr : g_ClassIDToType(static_cast<int32_t>(value));
    // Writes a pointer, not an id, so the destination must be pointer-sized. It is written even
    // when no class is found, leaving null rather than an old value.
    std::memcpy(destination, &type, sizeof(type));
}

// Stored has to match the width and signedness of the data that storedName denotes, since nothing
// here checks the two against each other. Pass withType only for integers that may hold a class
// id.
template <typename Stored> void RegisterIntegerTargets(const char* storedName, bool withType)
{
    ConversionTable::Register(storedName, CommonStringTable::Name("UInt64"), &Convert<Stored, uint64_t>);
    ConversionTable::Register(storedName, CommonStringTable::Name("SInt64"), &Convert<Stored, int64_t>);
    ConversionTable::Register(storedName, CommonStringTable::Name("int"), &Convert<Stored, int32_t>);
    ConversionTable::Register(storedName, CommonStringTable::Name("unsigned int"), &Convert<Stored, uint32_t>);
    ConversionTable::Register(storedName, CommonStringTable::Name("UInt16"), &Convert<Stored, uint16_t>);
    ConversionTable::Register(storedName, CommonStringTable::Name("SInt16"), &Convert<Stored, int16_t>);
    ConversionTable::Register(storedName, CommonStringTable::Name("UInt8"), &Convert<Stored, uint8_t>);
    ConversionTable::Register(storedName, CommonStringTable::Name("SInt8"), &Convert<Stored, int8_t>);
    ConversionTable::Register(storedName, CommonStringTable::Name("bool"), &Convert<Stored, bool>);
    if (withType)
        ConversionTable::Register(storedName, CommonStringTable::Name("Type*"), &ConvertToType<Stored>);
}

} // namespace

// A second registration of the same pair replaces the converter. The map keeps the pointers it is
// given, so both texts must outlive their entry.
void ConversionTable::Register(const char* storedType, const char* requestedType, ConversionFunction converter)
{
    Converters()[{storedType, requestedType}] = converter;
}

ConversionFunction ConversionTable::Find(const char* storedType, const char* requestedType)
{
    const ConverterMap& map = Converters();
    const auto it = map.find({storedType, requestedType});
    return it != map.end() ? it->second : nullptr;
}

void ConversionTable::Clear() { Converters().clear(); }

void RegisterBasicConverters()
{
    // Repeated calls do nothing, so they cannot overwrite a converter registered later for one of
    // these pairs.
    if (g_BasicConvertersRegistered)
        return;
    g_BasicConvertersRegistered = true;
    ConversionTable::Register(CommonStringTable::Name("float"), CommonStringTable::Name("double"),
                              &Convert<float, double>);
    ConversionTable::Register(CommonStringTable::Name("double"), CommonStringTable::Name("float"),
                              &Convert<double, float>);
    // Registered on its own because the integer targets below include no floating-point type; the
    // other stored integers get no converter to "float" here.
    ConversionTable::Register(CommonStringTable::Name("int"), CommonStringTable::Name("float"),
                              &Convert<int32_t, float>);
    RegisterIntegerTargets<uint64_t>(CommonStringTable::Name("UInt64"), false);
    RegisterIntegerTargets<int32_t>(CommonStringTable::Name("int"), true);
    RegisterIntegerTargets<uint32_t>(CommonStringTable::Name("unsigned int"), true);
    RegisterIntegerTargets<uint16_t>(CommonStringTable::Name("UInt16"), true);
    RegisterIntegerTargets<int16_t>(CommonStringTable::Name("SInt16"), true);
    RegisterIntegerTargets<uint8_t>(CommonStringTable::Name("UInt8"), false);
    RegisterIntegerTargets<int8_t>(CommonStringTable::Name("SInt8"), false);
    // The raw byte of a stored bool.
    RegisterIntegerTargets<uint8_t>(CommonStringTable::Name("bool"), false);
}

void ShutdownConversionTable()
{
    ConversionTable::Clear();
    g_BasicConvertersRegistered = true;
}

namespace
{
// Runtime start-up fills the table anew (after a shutdown the guard would keep it empty);
// runtime shutdown empties it.
void InitializeConversionTable(void*)
{
    g_BasicConvertersRegistered = false;
    RegisterBasicConverters();
}
void CleanupConversionTable(void*) { ShutdownConversionTable(); }

// Constructing this global hands both hooks to the runtime's start-up and shutdown.
RegisterRuntimeInitializeAndCleanup g_ConversionTableLifetime(&InitializeConversionTable, &CleanupConversionTable);
} // namespace

void SetClassIDToTypeLookup(ClassIDToTypeLookup lookup) { g_ClassIDToType = lookup; }

// Comparing text rather than addresses lets equal names from different literals or string tables
// meet in one entry. ("bool", "int") sorts before ("int", "bool"), which sorts before ("int",
// "float"). Neither text may be null, as strcmp reads both.
bool TextPairLess::operator()(const std::pair<const char*, const char*>& a,
                              const std::pair<const char*, const char*>& b) const
{
    const int first = std::strcmp(a.first, b.first);
    return first != 0 ? first < 0 : std::strcmp(a.second, b.second) < 0;
}

RenamedFieldTable& RenamedFieldTable::Get()
{
    static RenamedFieldTable table;
    return table;
}

void RenamedFieldTable::Add(const char* typeName, const char* formerName, const char* currentName)
{
    m_Sets[{typeName, currentName}].Insert(formerName);
}

// The null check must come before the search, because the key comparison would read the text. The
// returned set is a map node, so it stays valid while further names are added, until the table is
// cleared.
const RenamedNameSet* RenamedFieldTable::Find(const RenamedFieldTable& table, const char* typeName,
                                              const char* currentName)
{
    if (typeName == nullptr || table.m_Sets.empty())
        return nullptr;
    const auto it = table.m_Sets.find({typeName, currentName});
    return it != table.m_Sets.end() ? &it->second : nullptr;
}

void RenamedNameSet::Insert(const char* formerName)
{
    // Duplicates are recognised by text, so registering the same former name twice leaves one
    // entry.
    if (!Contains(this, formerName))
        m_Names.push_back(formerName);
}

bool RenamedNameSet::Contains(const RenamedNameSet* set, const char* formerName)
{
    if (set == nullptr)
        return false;
    for (const char* name : set->m_Names)
    {
        if (std::strcmp(name, formerName) == 0)
            return true;
    }
    return false;
}

void RegisterRenamedField(const char* typeName, const char* formerName, const char* currentName)
{
    RenamedFieldTable::Get().Add(typeName, formerName, currentName);
}
