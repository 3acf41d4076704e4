#pragma once
// The two global tables that widen what a checked read matches: converters between basic
// types (stored type, requested type) and former names of renamed fields. Filled during
// start-up on the main thread, read-only while loading.
#include "Runtime/Serialize/Transfer/TypeTreeCheckedRead.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

struct RuntimeType;

namespace ConversionTable
{
void Register(const char* storedType, const char* requestedType, ConversionFunction converter);
// Null when no converter is registered for the pair.
ConversionFunction Find(const char* storedType, const char* requestedType);
void Clear();
} // namespace ConversionTable

// The converters between the basic types; once (guarded), until ShutdownConversionTable.
void RegisterBasicConverters();
// Clears the table and keeps the guard set, so the converters are not registered again.
void ShutdownConversionTable();

// "Type*" destinations receive the class of a stored class id through this lookup, which the
// serialized-file layer installs; without one they receive null.
using ClassIDToTypeLookup = const RuntimeType* (*)(int32_t classID);
void SetClassIDToTypeLookup(ClassIDToTypeLookup lookup);

// Orders (text, text) keys by the texts, first text first.
struct TextPairLess
{
    bool operator()(const std::pair<const char*, const char*>& a, const std::pair<const char*, const char*>& b) const;
};

// The former names of one (type name, current field name); texts are kept as given (literals).
class RenamedNameSet
{
  public:
    // False for a null set.
    static bool Contains(const RenamedNameSet* set, const char* formerName);
    void Insert(const char* formerName);
    // In the order they were added.
    const std::vector<const char*>& GetNames() const { return m_Names; }

  private:
    std::vector<const char*> m_Names;
};

class RenamedFieldTable
{
  public:
    // The global table.
    static RenamedFieldTable& Get();
    void Add(const char* typeName, const char* formerName, const char* currentName);
    // The former names of (type name, current name), or null.
    static const RenamedNameSet* Find(const RenamedFieldTable& table, const char* typeName, const char* currentName);
    void Clear() { m_Sets.clear(); }

  private:
    std::map<std::pair<const char*, const char*>, RenamedNameSet, TextPairLess> m_Sets;
};

void RegisterRenamedField(const char* typeName, const char* formerName, const char* currentName);
