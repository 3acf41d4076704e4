#include "Tools/DataWriter/DescribedFieldWriter.h"

#include "Runtime/Mono/ManagedFieldTransfer.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Tools/DataWriter/FieldTypes.h"

#include <cstring>

namespace
{
// The path of a JSON value as a chain of links on the stack, rendered only when needed.
struct JsonPath
{
    const JsonPath* parent = nullptr;
    const char* name = nullptr;
    size_t nameLength = 0;
    int64_t index = -1;
    // The root link holds the whole prefix.
    const std::string* prefix = nullptr;

    std::string Render() const
    {
        if (prefix != nullptr)
            return *prefix;
        std::string out = parent->Render();
        if (name != nullptr)
            out.append(".").append(name, nameLength);
        else
        {
            out += '[';
            out += std::to_string(index);
            out += ']';
        }
        return out;
    }
    JsonPath Member(const char* memberName, size_t length) const { return {this, memberName, length, -1, nullptr}; }
    JsonPath Element(int64_t elementIndex) const { return {this, nullptr, 0, elementIndex, nullptr}; }
};

class FieldEncoder
{
  public:
    FieldEncoder(const std::vector<uint8_t>& defaults, FieldWriteContext& context, std::vector<uint8_t>& out,
                 std::string& error)
        : m_Defaults(defaults.data()), m_DefaultSize(defaults.size()), m_Context(context), m_Out(out), m_Error(error)
    {
    }

    bool Root(const TypeTree& tree, const rapidjson::Value* fields, const JsonPath& path)
    {
        const TypeTreeIterator root = tree.Root();
        if (!Field(root, fields, true, path))
            return false;
        if (m_Position != m_DefaultSize)
            return Fail(path, std::string("the default data of ") + root.GetType() + " does not match its type tree");
        return true;
    }

  private:
    bool Fail(const JsonPath& path, const std::string& message)
    {
        m_Error = path.Render() + ": " + message;
        return false;
    }
    bool BadDefaults(const TypeTreeIterator& node)
    {
        m_Error = std::string("the default data does not match the type tree at ") + node.GetName();
        return false;
    }

    void AlignOut()
    {
        while (m_Out.size() % 4 != 0)
            m_Out.push_back(0);
    }
    void AlignAfter(const TypeTreeIterator& node, bool hasDefault)
    {
        if ((node.GetNode().m_MetaFlag & kTransferMetaAlignAfter) == 0)
            return;
        AlignOut();
        if (hasDefault)
            m_Position = (m_Position + 3) & ~size_t(3);
    }
    void Append(const void* bytes, size_t size)
    {
        const size_t at = m_Out.size();
        m_Out.resize(at + size);
        if (size != 0)
            std::memcpy(m_Out.data() + at, bytes, size);
    }
    template <typename T> void Put(T value) { Append(&value, sizeof(T)); }

    bool ReadDefaultCount(size_t position, int32_t& count) const
    {
        if (position + 4 > m_DefaultSize)
            return false;
        std::memcpy(&count, m_Defaults + position, 4);
        return count >= 0;
    }

    // Moves a default position over the field's bytes, its own trailing alignment excluded.
    bool SkipContent(const TypeTreeIterator& node, size_t& position) const
    {
        const TypeTreeNode& stored = node.GetNode();
        if (stored.IsArray())
        {
            int32_t count = 0;
            if (!ReadDefaultCount(position, count))
                return false;
            position += 4;
            const TypeTreeIterator element = ArrayElementNode(node);
            if (element.IsNull())
                return count == 0;
            const TypeTreeNode& elementNode = element.GetNode();
            if (IsFixedSize(element) && (elementNode.m_MetaFlag & kTransferMetaAlignAfter) == 0)
            {
                position += static_cast<size_t>(count) * static_cast<size_t>(elementNode.m_ByteSize);
                return position <= m_DefaultSize;
            }
            for (int32_t i = 0; i < count; ++i)
                if (!Skip(element, position))
                    return false;
            return true;
        }
        if (IsFixedSize(node))
        {
            position += static_cast<size_t>(stored.m_ByteSize);
            return position <= m_DefaultSize;
        }
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
            if (!Skip(child, position))
                return false;
        return true;
    }
    bool Skip(const TypeTreeIterator& node, size_t& position) const
    {
        if (!SkipContent(node, position))
            return false;
        if ((node.GetNode().m_MetaFlag & kTransferMetaAlignAfter) != 0)
            position = (position + 3) & ~size_t(3);
        return position <= m_DefaultSize;
    }

    bool Field(const TypeTreeIterator& node, const rapidjson::Value* json, bool hasDefault, const JsonPath& path)
    {
        bool written;
        if (json != nullptr)
            written = Described(node, *json, hasDefault, path);
        else
            written = hasDefault ? CopyDefault(node) : WriteZero(node);
        if (!written)
            return false;
        AlignAfter(node, hasDefault);
        return true;
    }

    // The default bytes of the field; where earlier fields changed length and the padding no
    // longer falls in the same place, field by field.
    bool CopyDefault(const TypeTreeIterator& node)
    {
        const size_t start = m_Position;
        size_t end = start;
        if (!SkipContent(node, end))
            return BadDefaults(node);
        if ((m_Out.size() - start) % 4 == 0)
        {
            Append(m_Defaults + start, end - start);
            m_Position = end;
            return true;
        }
        const TypeTreeNode& stored = node.GetNode();
        if (stored.IsArray())
        {
            int32_t count = 0;
            ReadDefaultCount(m_Position, count);
            Put(count);
            m_Position += 4;
            const TypeTreeIterator element = ArrayElementNode(node);
            for (int32_t i = 0; i < count; ++i)
            {
                if (!CopyDefault(element))
                    return false;
                AlignAfter(element, true);
            }
            return true;
        }
        if (node.Children().IsNull())
        {
            Append(m_Defaults + start, end - start);
            m_Position = end;
            return true;
        }
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        {
            if (!CopyDefault(child))
                return false;
            AlignAfter(child, true);
        }
        return true;
    }

    // Zeros, empty arrays and null references: elements the description adds have no default.
    bool WriteZero(const TypeTreeIterator& node)
    {
        const TypeTreeNode& stored = node.GetNode();
        if (stored.IsArray())
        {
            Put(int32_t(0));
            return true;
        }
        if (node.Children().IsNull())
        {
            m_Out.resize(m_Out.size() + static_cast<size_t>(stored.m_ByteSize > 0 ? stored.m_ByteSize : 0), 0);
            return true;
        }
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        {
            WriteZero(child);
            AlignAfter(child, false);
        }
        return true;
    }

    bool SkipDefault(const TypeTreeIterator& node, bool hasDefault)
    {
        if (hasDefault && !SkipContent(node, m_Position))
            return BadDefaults(node);
        return true;
    }

    bool Described(const TypeTreeIterator& node, const rapidjson::Value& json, bool hasDefault, const JsonPath& path)
    {
        if (IsReferenceNode(node))
            return Reference(json, path) && SkipDefault(node, hasDefault);
        if (node.GetNode().IsArray())
            return Array(node, json, path) && SkipDefault(node, hasDefault);
        // A record without fields (a class that serializes nothing) is no basic value.
        if (node.Children().IsNull() &&
            (ClassifyBasicField(node).kind != BasicFieldType::kUnknown || node.GetNode().m_ByteSize != 0))
            return Basic(node, json, path) && SkipDefault(node, hasDefault);
        // Containers ("vector", "string", "map" ...) are described by their elements.
        const TypeTreeIterator array = SoleArrayChild(node);
        if (!array.IsNull())
        {
            if (!Array(array, json, path))
                return false;
            AlignAfter(array, false);
            return SkipDefault(node, hasDefault);
        }
        if (!json.IsObject())
            return Fail(path, std::string("expected an object (") + node.GetType() + ")");
        return Record(node, json, hasDefault, path);
    }

    const std::vector<std::string>* FormerNames(const TypeTreeIterator& record, const TypeTreeIterator& child) const
    {
        return m_Context.formerNames != nullptr ? m_Context.formerNames->Find(record.GetType(), child.GetName())
                                                : nullptr;
    }

    bool Record(const TypeTreeIterator& node, const rapidjson::Value& json, bool hasDefault, const JsonPath& path)
    {
        rapidjson::SizeType matched = 0;
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        {
            const char* name = child.GetName();
            const rapidjson::Value* member = nullptr;
            const char* describedName = name;
            auto found = json.FindMember(name);
            if (const std::vector<std::string>* former = FormerNames(node, child))
                for (size_t i = 0; i < former->size() && found == json.MemberEnd(); ++i)
                {
                    found = json.FindMember((*former)[i].c_str());
                    describedName = (*former)[i].c_str();
                }
            if (found != json.MemberEnd())
            {
                member = &found->value;
                ++matched;
            }
            if (!Field(child, member, hasDefault, path.Member(describedName, std::strlen(describedName))))
                return false;
        }
        if (matched == json.MemberCount())
            return true;
        for (auto member = json.MemberBegin(); member != json.MemberEnd(); ++member)
        {
            const char* name = member->name.GetString();
            const JsonPath memberPath = path.Member(name, member->name.GetStringLength());
            bool known = false;
            for (TypeTreeIterator child = node.Children(); !child.IsNull() && !known; child = child.Next())
            {
                known = std::strcmp(child.GetName(), name) == 0;
                if (const std::vector<std::string>* former = FormerNames(node, child); former != nullptr && !known)
                {
                    for (const std::string& formerName : *former)
                        known = known || formerName == name;
                    // Both the current and an older key describe the field.
                    if (known && json.FindMember(child.GetName()) != json.MemberEnd())
                        return Fail(memberPath, "described twice");
                }
            }
            if (!known)
                return Fail(memberPath, std::string("no such field in ") + node.GetType());
            if (json.FindMember(name) != member)
                return Fail(memberPath, "described twice");
        }
        return true;
    }

    bool Reference(const rapidjson::Value& json, const JsonPath& path)
    {
        int32_t fileID = 0;
        int64_t pathID = 0;
        if (!json.IsNull())
        {
            if (!json.IsObject() || !json.HasMember("ref"))
                return Fail(path, "expected a reference {\"ref\": id} or null");
            std::string message;
            if (!m_Context.references.Resolve(json, fileID, pathID, message))
                return Fail(path, message);
        }
        Put(fileID);
        Put(pathID);
        return true;
    }

    bool Array(const TypeTreeIterator& array, const rapidjson::Value& json, const JsonPath& path)
    {
        const TypeTreeIterator element = ArrayElementNode(array);
        if (element.IsNull())
            return Fail(path, "the type tree's array has no element");
        const bool byteElements = element.Children().IsNull() && element.GetNode().m_ByteSize == 1;
        if (json.IsString() && std::strcmp(element.GetType(), "char") == 0)
        {
            Put(static_cast<int32_t>(json.GetStringLength()));
            Append(json.GetString(), json.GetStringLength());
            return true;
        }
        if (DataConverterRegistry::IsConverterObject(json))
        {
            if (!byteElements)
                return Fail(path,
                            std::string("a converter fills only byte arrays, not arrays of ") + element.GetType());
            const std::string name = DataConverterRegistry::SelectedName(json);
            const DataConverter* converter = m_Context.converters.Find(name);
            if (converter == nullptr)
                return Fail(path, name.empty() ? "expected {\"base64\": text} or {\"file\": name, \"as\": converter}"
                                               : "no converter named \"" + name + "\"");
            std::vector<uint8_t> bytes;
            std::string message;
            if (!(*converter)(ConverterInput{json, m_Context.loadFile}, bytes, message))
                return Fail(path, message);
            if (bytes.size() > static_cast<size_t>(INT32_MAX))
                return Fail(path, "the payload is too large");
            Put(static_cast<int32_t>(bytes.size()));
            Append(bytes.data(), bytes.size());
            return true;
        }
        if (std::strcmp(element.GetType(), "char") == 0)
            return Fail(path, "expected a string");
        if (!json.IsArray())
        {
            return Fail(path, byteElements ? "expected an array or a converter object" : "expected an array");
        }
        Put(static_cast<int32_t>(json.Size()));
        for (rapidjson::SizeType i = 0; i < json.Size(); ++i)
            if (!Field(element, &json[i], false, path.Element(i)))
                return false;
        return true;
    }

    bool Basic(const TypeTreeIterator& node, const rapidjson::Value& json, const JsonPath& path)
    {
        const BasicFieldType type = ClassifyBasicField(node);
        // A script's Boolean is stored as "UInt8" with the Boolean mark: true and false are taken as
        // well as 0 and 1.
        if (json.IsBool() && type.kind == BasicFieldType::kUnsigned && type.size == 1 &&
            (node.GetNode().m_MetaFlag & kManagedMetaBoolean) != 0)
        {
            const uint8_t stored = json.GetBool() ? 1 : 0;
            Append(&stored, 1);
            return true;
        }
        std::string message;
        uint8_t bytes[8];
        if (!EncodeBasicField(type, json, bytes, message))
            return Fail(path, message);
        Append(bytes, static_cast<size_t>(type.size));
        return true;
    }

    const uint8_t* m_Defaults;
    size_t m_DefaultSize;
    size_t m_Position = 0;
    FieldWriteContext& m_Context;
    std::vector<uint8_t>& m_Out;
    std::string& m_Error;
};
} // namespace

bool IsReferenceNode(const TypeTreeIterator& node)
{
    if (std::strncmp(node.GetType(), "PPtr<", 5) != 0)
        return false;
    const TypeTreeIterator file = node.Children();
    const TypeTreeIterator path = file.IsNull() ? file : file.Next();
    return !path.IsNull() && path.Next().IsNull() && std::strcmp(file.GetName(), "m_FileID") == 0 &&
           std::strcmp(path.GetName(), "m_PathID") == 0;
}

TypeTreeIterator ArrayElementNode(const TypeTreeIterator& array)
{
    const TypeTreeIterator size = array.Children();
    return size.IsNull() ? size : size.Next();
}

TypeTreeIterator SoleArrayChild(const TypeTreeIterator& node)
{
    const TypeTreeIterator child = node.Children();
    if (child.IsNull() || !child.Next().IsNull() || !child.GetNode().IsArray())
        return TypeTreeIterator();
    return child;
}

bool WriteDescribedFields(const TypeTree& tree, const std::vector<uint8_t>& defaults, const rapidjson::Value* fields,
                          const std::string& path, FieldWriteContext& context, std::vector<uint8_t>& out,
                          std::string& error)
{
    out.clear();
    out.reserve(defaults.size() + 16);
    JsonPath root;
    root.prefix = &path;
    FieldEncoder encoder(defaults, context, out, error);
    return encoder.Root(tree, fields, root);
}
