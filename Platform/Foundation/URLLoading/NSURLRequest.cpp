/*
 * Keeps header fields in a list, in the order they were first set, and searches it from the front
 * with letter case ignored.
 */
#include "Platform/Foundation/URLLoading/NSURLRequest.h"

#include "Platform/Foundation/URLLoading/NSURLComponents.h"

#include <algorithm>

void NSHTTPHeaderFields::Set(const std::string& name, const std::string& value)
{
    for (auto& field : m_Fields)
        if (EqualsIgnoringCase(field.first, name))
        {
            // Changed in place, so the field keeps its position and its first spelling.
            field.second = value;
            return;
        }
    m_Fields.emplace_back(name, value);
}

void NSHTTPHeaderFields::Remove(const std::string& name)
{
    m_Fields.erase(std::remove_if(m_Fields.begin(), m_Fields.end(),
                                  [&](const auto& field) { return EqualsIgnoringCase(field.first, name); }),
                   m_Fields.end());
}

// The pointer refers into the list, so a later Set or Remove can leave it dangling.
const std::string* NSHTTPHeaderFields::Find(const std::string& name) const
{
    for (const auto& field : m_Fields)
        if (EqualsIgnoringCase(field.first, name))
            return &field.second;
    return nullptr;
}
