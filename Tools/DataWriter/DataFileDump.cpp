/*
 * Turns a serialized file into a JSON document by walking the bytes of each object along its type
 * tree. DumpSerializedFile opens the file for its object table and trees, and also reads it whole,
 * so that each object can be cut from that copy. A FieldReader then recurses through the tree with
 * a single cursor, and each step either consumes the exact bytes of its node or fails the whole
 * dump. FormatJson makes text of the result.
 */
#include "Tools/DataWriter/DataFileDump.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tools/DataWriter/AnimationAssetDump.h"
#include "Tools/DataWriter/Base64.h"
#include "Tools/DataWriter/DescribedFieldWriter.h"
#include "Tools/DataWriter/DescriptionDocument.h"
#include "Tools/DataWriter/FieldTypes.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstring>

namespace
{
// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(const uint8_t* bytes, size_t size)
{
    for (size_t i = 0; i < size;)
    {
        const uint8_t lead = bytes[i];
        // The leading bits give the length, and 0 stands for a byte that cannot start a character.
        const size_t length = lead < 0x80           ? 1
                              : (lead >> 5) == 0x6  ? 2
                              : (lead >> 4) == 0xE  ? 3
                              : (lead >> 3) == 0x1E ? 4
                                                    : 0;
        if (length == 0 || length > size - i)
            return false;
        // Keeps the payload bits of the first byte: the mask is 0x1F for length 2, 0x0F for 3 and
        // 0x07 for 4. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
        uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k)
        {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
            point = (point << 6) | (bytes[i + k] & 0x3F);
        }
        // Indexed by length. C0 80 decodes to 0, which is below 0x80 and so should have been a
        // single byte.
        constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// Reads one object front to back with a cursor that counts from the start of the object. After a
// failure the cursor and the output are left half done, so the caller has to drop both. The file
// and the allocator are held by reference and have to outlive the reader.
class FieldReader
{
  public:
    FieldReader(const uint8_t* bytes, size_t size, const SerializedFile& file,
                rapidjson::Document::AllocatorType& allocator)
        : m_Bytes(bytes), m_Size(size), m_File(file), m_Allocator(allocator)
    {
    }

    // Reads one node with its trailing padding. Success means that the cursor is within the
    // object, which the unsigned m_Size - m_Position in Array and Base64 depends on.
    bool Field(const TypeTreeIterator& node, rapidjson::Value& out)
    {
        if (!Content(node, out))
            return false;
        if ((node.GetNode().m_MetaFlag & kTransferMetaAlignAfter) != 0)
            m_Position = (m_Position + 3) & ~size_t(3);
        return m_Position <= m_Size;
    }
    size_t Position() const { return m_Position; }

  private:
    bool Take(void* out, size_t size)
    {
        // The min keeps the subtraction from wrapping if the cursor has passed the end.
        if (size > m_Size - std::min(m_Position, m_Size))
            return false;
        std::memcpy(out, m_Bytes + m_Position, size);
        m_Position += size;
        return true;
    }

    // Picks the JSON form by the kind of node, the special cases first: a reference, an array, a
    // leaf, a wrapper around an array, and last a record with named fields.
    bool Content(const TypeTreeIterator& node, rapidjson::Value& out)
    {
        if (IsReferenceNode(node))
            return Reference(out);
        if (node.GetNode().IsArray())
            return Array(node, out);
        if (node.Children().IsNull())
        {
            const BasicFieldType type = ClassifyBasicField(node);
            // A record without fields (a class that serializes nothing) holds no bytes.
            if (type.kind == BasicFieldType::kUnknown && node.GetNode().m_ByteSize == 0)
                return out.SetObject(), true;
            if (type.kind == BasicFieldType::kUnknown)
                return false;
            // Room for the widest basic field, so type.size must not exceed 8.
            uint8_t bytes[8];
            if (!Take(bytes, static_cast<size_t>(type.size)))
                return false;
            DecodeBasicField(type, bytes, out, m_Allocator);
            return true;
        }
        const TypeTreeIterator array = SoleArrayChild(node);
        // The wrapper adds no level to the JSON. Going through Field applies the alignment flag of
        // the array itself, and the wrapper's own flag follows in the outer Field call.
        if (!array.IsNull())
            return Field(array, out);
        out.SetObject();
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        {
            rapidjson::Value value;
            if (!Field(child, value))
                return false;
            // The name is copied because the document outlives the file that holds the type tree.
            // AddMember moves the value out, hence a fresh one for each child.
            out.AddMember(rapidjson::Value(child.GetName(), m_Allocator), value, m_Allocator);
        }
        return true;
    }

    // Takes 12 bytes, a 4-byte file index and an 8-byte object id. Both zero print as null, and
    // index 0 with an id is an object in this same file, printed without "file".
    bool Reference(rapidjson::Value& out)
    {
        int32_t fileID = 0;
        int64_t pathID = 0;
        if (!Take(&fileID, 4) || !Take(&pathID, 8))
            return false;
        if (fileID == 0 && pathID == 0)
        {
            out.SetNull();
            return true;
        }
        out.SetObject();
        if (fileID != 0)
        {
            // Indices of other files start at 1, so 1 means external 0 and the count itself is
            // still valid.
            if (fileID < 0 || static_cast<size_t>(fileID) > m_File.GetExternalCount())
                return false;
            out.AddMember("file", rapidjson::Value(m_File.GetExternal(fileID - 1).path.c_str(), m_Allocator),
                          m_Allocator);
        }
        out.AddMember("ref", rapidjson::Value(pathID), m_Allocator);
        return true;
    }

    bool Array(const TypeTreeIterator& array, rapidjson::Value& out)
    {
        int32_t count = 0;
        if (!Take(&count, 4) || count < 0)
            return false;
        const TypeTreeIterator element = ArrayElementNode(array);
        // With no element type only an empty array can be read, since the size of an element is
        // unknown.
        if (element.IsNull())
            return count == 0 && (out.SetArray(), true);
        const bool leaf = element.Children().IsNull();
        const char* type = element.GetType();
        const bool text = leaf && std::strcmp(type, "char") == 0;
        // A text that is not UTF-8 (an embedded font file, say) prints as its bytes, which the
        // writer takes back for a text as for any byte array.
        if (text && static_cast<size_t>(count) <= m_Size - m_Position &&
            !IsUtf8(m_Bytes + m_Position, static_cast<size_t>(count)))
            return Base64(count, out);
        if (text)
        {
            if (static_cast<size_t>(count) > m_Size - m_Position)
                return false;
            // The length is passed along, so zero bytes inside a text are kept.
            out.SetString(reinterpret_cast<const char*>(m_Bytes + m_Position), static_cast<rapidjson::SizeType>(count),
                          m_Allocator);
            m_Position += static_cast<size_t>(count);
            return true;
        }
        if (leaf && std::strcmp(type, "UInt8") == 0 && element.GetNode().m_ByteSize == 1)
            return Base64(count, out);
        // Every element takes at least a byte, or the count is bounded by the bytes left.
        out.SetArray();
        for (int32_t i = 0; i < count; ++i)
        {
            const size_t before = m_Position;
            rapidjson::Value value;
            if (!Field(element, value))
                return false;
            // Elements that take no bytes would let a huge count run on without ever reaching the
            // end of the data. Three empty records in a 20-byte object still pass, while a count
            // of a million stops at the second element.
            if (m_Position == before && i > 0 && static_cast<size_t>(count) > m_Size)
                return false;
            out.PushBack(value, m_Allocator);
        }
        return true;
    }

    // The array's next `count` bytes as {"base64": text}.
    bool Base64(int32_t count, rapidjson::Value& out)
    {
        if (static_cast<size_t>(count) > m_Size - m_Position)
            return false;
        const std::string text = EncodeBase64(m_Bytes + m_Position, static_cast<size_t>(count));
        out.SetObject();
        out.AddMember("base64", rapidjson::Value(text.c_str(), m_Allocator), m_Allocator);
        // Advances by the raw byte count, not by the longer base64 text.
        m_Position += static_cast<size_t>(count);
        return true;
    }

    const uint8_t* m_Bytes;
    size_t m_Size;
    size_t m_Position = 0;
    const SerializedFile& m_File;
    rapidjson::Document::AllocatorType& m_Allocator;
};

std::string FileName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Releases the file on every way out of DumpSerializedFile, including the early error returns.
struct FileReference
{
    SerializedFile* file;
    ~FileReference()
    {
        if (file != nullptr)
            file->Release();
    }
};
} // namespace

// If an object fails, out already holds "file" but no "objects", because the list is added only at
// the end.
bool DumpSerializedFile(const std::string& path, rapidjson::Document& out, std::string& error)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes, error))
        return false;
    FileReference opened{VORUN_NEW(SerializedFile, kMemSerialization)(MemLabelId(kMemSerialization))};
    if (opened.file->Open(path.c_str(), ResourceImageSet(), 7168, 0, 0) != SerializedFile::kOpenSucceeded)
    {
        // The player's own words for the file, which name it.
        const EngineString& problem = opened.file->GetOpenProblem();
        error = problem.empty() ? path + ": not a serialized file the engine can read" : problem.c_str();
        return false;
    }
    const SerializedFile& file = *opened.file;
    if (!file.HasTypeTrees())
    {
        error = path + ": the file holds no type trees";
        return false;
    }
    auto& allocator = out.GetAllocator();
    out.SetObject();
    // Only the last part of the path is stored, so the dump does not depend on the folder the file
    // was read from.
    out.AddMember("file", rapidjson::Value(FileName(path).c_str(), allocator), allocator);
    rapidjson::Value objects(rapidjson::kArrayType);
    for (const SerializedObjectEntry& entry : file.GetObjects())
    {
        const SerializedTypeRecord& type = file.GetTypes()[entry.typeIndex];
        const std::string where = path + ": object " + std::to_string(entry.localID);
        // The sum is made in 64 bits so that a 32-bit start and size cannot wrap around and pass
        // the check.
        if (type.typeTree == nullptr || static_cast<uint64_t>(entry.byteStart) + entry.byteSize > bytes.size())
        {
            error = where + ": its data lies outside the file";
            return false;
        }
        FieldReader reader(reinterpret_cast<const uint8_t*>(bytes.data()) + entry.byteStart, entry.byteSize, file,
                           allocator);
        rapidjson::Value root;
        // Leftover bytes are an error as well: an object of 24 bytes whose tree accounts for only
        // 20 was read by the wrong layout.
        if (!reader.Field(type.typeTree->Root(), root) || reader.Position() != entry.byteSize)
        {
            error = where + ": its data does not follow its type tree";
            return false;
        }
        rapidjson::Value object(rapidjson::kObjectType);
        // A type without a class record is still dumped, with an empty class name.
        const char* className = type.type != nullptr ? type.type->className : "";
        object.AddMember("class", rapidjson::Value(className, allocator), allocator);
        object.AddMember("id", rapidjson::Value(entry.localID), allocator);
        object.AddMember("fields", root, allocator);
        // Runs once the class, id and fields are in place, and before PushBack moves the object
        // into the list.
        AddReadableAnimationBlock(className, object, allocator);
        objects.PushBack(object, allocator);
    }
    out.AddMember("objects", objects, allocator);
    return true;
}

// Indents by two spaces and ends with a newline, so the result can be written out as a text file.
std::string FormatJson(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}
