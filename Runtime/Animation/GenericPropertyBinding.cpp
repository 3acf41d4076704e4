#include "Runtime/Animation/GenericPropertyBinding.h"

#include "Runtime/Utilities/CRC32.h"

#include <cstring>

namespace
{
IAnimation* g_Animation = nullptr;
} // namespace

IAnimation* GetIAnimation() { return g_Animation; }

void SetIAnimation(IAnimation* animation) { g_Animation = animation; }

GenericPropertyBinding::GenericPropertyBinding() : m_Properties(kMemAnimation) {}

size_t GenericPropertyBinding::Register(const char* name, const RuntimeType* type, Getter getter, Setter setter,
                                        uint8_t flag)
{
    const size_t length = std::strlen(name);
    m_Properties.push_back(Property{CRC32(name, length), type, getter, setter, flag});
    return length;
}

int32_t GenericPropertyBinding::FindProperty(uint32_t nameHash) const
{
    for (size_t i = 0; i < m_Properties.size(); ++i)
    {
        if (m_Properties[i].nameHash == nameHash)
            return int32_t(i);
    }
    return -1;
}

float GenericPropertyBinding::GetFloatValue(void* object, int32_t property) const
{
    if (property < 0 || size_t(property) >= m_Properties.size())
        return 0.0f;
    return m_Properties[size_t(property)].getter(object);
}

void GenericPropertyBinding::SetFloatValue(void* object, int32_t property, float value) const
{
    if (property < 0 || size_t(property) >= m_Properties.size())
        return;
    m_Properties[size_t(property)].setter(object, value);
}
