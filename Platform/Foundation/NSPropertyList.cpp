#include "Platform/Foundation/NSPropertyList.h"

#include <plist/plist.h>

#include <cstdlib>
#include <limits>

namespace
{
// libplist parses nested lists recursively: an XML text that opens more lists than the depth
// allows is refused before it reaches the parser.
bool XmlNestingWithin(std::string_view text, int limit)
{
    int depth = 0;
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1))
    {
        const std::string_view rest = text.substr(at + 1);
        const bool closing = !rest.empty() && rest.front() == '/';
        const std::string_view name = closing ? rest.substr(1) : rest;
        const bool list = name.rfind("dict", 0) == 0 || name.rfind("array", 0) == 0;
        if (!list)
            continue;
        const size_t end = name.find('>');
        const bool empty = end != std::string_view::npos && end > 0 && name[end - 1] == '/';
        if (closing)
            --depth;
        else if (!empty && ++depth > limit)
            return false;
    }
    return true;
}

struct PlistOwner
{
    plist_t node = nullptr;
    ~PlistOwner()
    {
        if (node != nullptr)
            plist_free(node);
    }
};
} // namespace

struct PropertyListBuilder
{
    static std::unique_ptr<NSPropertyList> Build(plist_t node, int depth)
    {
        if (node == nullptr || depth > kMaxPropertyListDepth)
            return nullptr;
        auto value = std::make_unique<NSPropertyList>();
        switch (plist_get_node_type(node))
        {
        case PLIST_DICT:
        {
            value->m_Kind = NSPropertyList::Kind::Dictionary;
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(node, &iter);
            for (;;)
            {
                char* key = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, iter, &key, &item);
                if (item == nullptr)
                {
                    std::free(key);
                    break;
                }
                std::unique_ptr<NSPropertyList> child = Build(item, depth + 1);
                std::string name = key != nullptr ? key : "";
                std::free(key);
                if (child == nullptr)
                {
                    std::free(iter);
                    return nullptr;
                }
                value->m_Children.emplace_back(std::move(name), std::move(child));
            }
            std::free(iter);
            break;
        }
        case PLIST_ARRAY:
        {
            value->m_Kind = NSPropertyList::Kind::Array;
            const uint32_t count = plist_array_get_size(node);
            for (uint32_t i = 0; i < count; ++i)
            {
                std::unique_ptr<NSPropertyList> child = Build(plist_array_get_item(node, i), depth + 1);
                if (child == nullptr)
                    return nullptr;
                value->m_Children.emplace_back(std::string(), std::move(child));
            }
            break;
        }
        case PLIST_STRING:
        case PLIST_KEY:
        {
            value->m_Kind = NSPropertyList::Kind::String;
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            if (text != nullptr)
                value->m_Text.assign(text, static_cast<size_t>(length));
            break;
        }
        case PLIST_BOOLEAN:
        {
            value->m_Kind = NSPropertyList::Kind::Boolean;
            uint8_t flag = 0;
            plist_get_bool_val(node, &flag);
            value->m_Integer = flag != 0 ? 1 : 0;
            break;
        }
        case PLIST_UINT:
        {
            value->m_Kind = NSPropertyList::Kind::Integer;
            uint64_t number = 0;
            plist_get_uint_val(node, &number);
            value->m_Integer = static_cast<int64_t>(number);
            break;
        }
        case PLIST_REAL:
            value->m_Kind = NSPropertyList::Kind::Real;
            plist_get_real_val(node, &value->m_Real);
            break;
        case PLIST_DATA:
        {
            value->m_Kind = NSPropertyList::Kind::Data;
            uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            if (bytes != nullptr)
                value->m_Text.assign(bytes, static_cast<size_t>(length));
            break;
        }
        case PLIST_DATE: value->m_Kind = NSPropertyList::Kind::Date; break;
        default: return nullptr;
        }
        return value;
    }
};

std::unique_ptr<NSPropertyList> NSPropertyList::FromData(std::string_view bytes)
{
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max())
        return nullptr;
    const bool binary = bytes.rfind("bplist00", 0) == 0;
    if (!binary && !XmlNestingWithin(bytes, kMaxPropertyListDepth))
        return nullptr;
    PlistOwner root;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root.node);
    return PropertyListBuilder::Build(root.node, 0);
}

const NSPropertyList* NSPropertyList::Find(std::string_view key) const
{
    if (m_Kind != Kind::Dictionary)
        return nullptr;
    for (const auto& [name, value] : m_Children)
        if (name == key)
            return value.get();
    return nullptr;
}

bool PropertyListBool(const NSPropertyList* dictionary, std::string_view key)
{
    const NSPropertyList* value = dictionary != nullptr ? dictionary->Find(key) : nullptr;
    return value != nullptr && value->BoolValue();
}
