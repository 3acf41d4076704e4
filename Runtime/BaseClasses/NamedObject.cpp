#include "Runtime/BaseClasses/NamedObject.h"

#include <cstring>

IMPLEMENT_OBJECT_CLASS(NamedObject, EditorExtension, "Core", 130, kClassAbstract)

void NamedObject::SetName(const char* name)
{
    const size_t length = std::strlen(name);
    if (length == m_Name.size() && std::memcmp(m_Name.c_str(), name, length) == 0)
        return;
    m_Name.assign(name, length);
}
