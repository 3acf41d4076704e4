/*
 * Finds where a JSON value sits by walking the tree from the root until it reaches the same
 * address, then spelling out the route back. Visited nodes stay in one growing list and point to
 * their parents by index, while a second list holds the indices still to be expanded.
 */
#include "Tools/DataWriter/DescriptionPaths.h"

#include <cstdint>
#include <vector>

namespace
{
struct Visit
{
    const rapidjson::Value* value;
    // Index of the parent visit, -1 for the root.
    int64_t parent;
    // The member name under an object, or null for an array element.
    const rapidjson::Value* name;
    rapidjson::SizeType index;
};
} // namespace

std::string PathOfValue(const rapidjson::Value& root, const rapidjson::Value* value)
{
    std::vector<Visit> visits{{&root, -1, nullptr, 0}};
    std::vector<int64_t> pending{0};
    while (!pending.empty())
    {
        const int64_t at = pending.back();
        pending.pop_back();
        const rapidjson::Value& current = *visits[static_cast<size_t>(at)].value;
        // Identity is decided by address, so an equal value elsewhere does not match. The root
        // itself gives an empty path.
        if (&current == value)
        {
            std::vector<const Visit*> chain;
            // Slot 0 is the root and adds no text. For the 6 in {"a":[5,6]} the chain is [1], a,
            // and reversed it reads a[1].
            for (int64_t i = at; i > 0; i = visits[static_cast<size_t>(i)].parent)
                chain.push_back(&visits[static_cast<size_t>(i)]);
            std::string path;
            for (auto link = chain.rbegin(); link != chain.rend(); ++link)
            {
                if ((*link)->name != nullptr)
                    path.append(path.empty() ? "" : ".")
                        .append((*link)->name->GetString(), (*link)->name->GetStringLength());
                else
                    path += "[" + std::to_string((*link)->index) + "]";
            }
            return path;
        }
        if (current.IsObject())
        {
            for (auto member = current.MemberBegin(); member != current.MemberEnd(); ++member)
            {
                // Taken before the push, so it is the slot the next line fills.
                pending.push_back(static_cast<int64_t>(visits.size()));
                visits.push_back({&member->value, at, &member->name, 0});
            }
        }
        else if (current.IsArray())
        {
            for (rapidjson::SizeType i = 0; i < current.Size(); ++i)
            {
                pending.push_back(static_cast<int64_t>(visits.size()));
                visits.push_back({&current[i], at, nullptr, i});
            }
        }
    }
    return std::string();
}
