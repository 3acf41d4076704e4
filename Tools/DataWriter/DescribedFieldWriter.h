#pragma once
// Fills an object's stored bytes from its description by walking the class's type tree (built by
// TypeTreeBuilder) over the bytes the binary stream write gave for the Reset default. A described
// field is encoded from its JSON value in the tree's layout; a field left out keeps its default
// bytes. The result is what the binary stream write gives for the object with those values.
//
// JSON numbers, booleans and strings map to the basic types (range-checked), arrays to arrays,
// objects to records, {"ref": id} and {"file": NAME, "ref": id} to references, null to the null
// reference, and converter objects (DataConverters.h) to byte arrays. A script's field may also be
// described under one of its older keys. Errors name the JSON path.
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tools/DataWriter/DataConverters.h"
#include "Tools/DataWriter/FormerFieldNames.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

// Turns a described reference into the stored pair; the file's writer owns the externals.
class ReferenceResolver
{
  public:
    virtual ~ReferenceResolver() = default;
    // request is {"ref": id} or {"file": NAME, "ref": id}, a value of the description that
    // outlives the writer; false with a message (the caller puts the path in front).
    virtual bool Resolve(const rapidjson::Value& request, int32_t& fileID, int64_t& pathID, std::string& error) = 0;
};

struct FieldWriteContext
{
    ReferenceResolver& references;
    const DataConverterRegistry& converters;
    const PayloadFileLoader& loadFile;
    // The older keys a script's fields may be described by; null for engine classes.
    const FormerFieldNames* formerNames = nullptr;
};

// fields: the description's "fields" object, or null for the default object. path: the JSON path
// of fields, e.g. "scenes[0].objects[3].fields". out receives the object's bytes.
bool WriteDescribedFields(const TypeTree& tree, const std::vector<uint8_t>& defaults, const rapidjson::Value* fields,
                          const std::string& path, FieldWriteContext& context, std::vector<uint8_t>& out,
                          std::string& error);

// Whether the node is a reference: a "PPtr<...>" record of "m_FileID" and "m_PathID".
bool IsReferenceNode(const TypeTreeIterator& node);
// The element node of an array node (its second child), or empty.
TypeTreeIterator ArrayElementNode(const TypeTreeIterator& array);
// A record whose only child is an array ("vector", "string", "map" ...): the array, else empty.
TypeTreeIterator SoleArrayChild(const TypeTreeIterator& node);
