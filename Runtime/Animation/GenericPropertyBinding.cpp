#include "Runtime/Animation/GenericPropertyBinding.h"

#include "Runtime/Utilities/CRC32.h"

#include <cstring>

GenericPropertyBinding::GenericPropertyBinding() : m_Properties(kMemAnimation) {}

size_t GenericPropertyBinding::Register(const char* name, const RuntimeType* valueType, Getter getter, Setter setter,
                                        uint8_t flag)
{
    const size_t length = std::strlen(name);
    m_Properties.push_back(Property{CRC32(name, length), valueType, getter, setter, flag});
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

// A bound index that no registration gave (a curve bound by another binding) reads 0 and writes
// nothing.
float GenericPropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    if (bound.boundIndex >= m_Properties.size())
        return 0.0f;
    return m_Properties[bound.boundIndex].getter(bound.targetObject);
}

void GenericPropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    if (bound.boundIndex >= m_Properties.size())
        return;
    m_Properties[bound.boundIndex].setter(bound.targetObject, value);
}

bool GenericPropertyBinding::GenerateBinding(const EngineString& attribute, bool isPPtrCurve,
                                             GenericBinding& outBinding) const
{
    if (isPPtrCurve)
        return false;
    const uint32_t hash = CRC32(attribute.data(), attribute.size());
    if (FindProperty(hash) < 0)
        return false;
    outBinding.attribute = hash;
    return true;
}

const RuntimeType* GenericPropertyBinding::BindValue(void*, const GenericBinding& binding,
                                                     uint32_t& outBoundIndex) const
{
    const int32_t property = FindProperty(binding.attribute);
    if (property < 0 || binding.isPPtrCurve)
        return nullptr;
    outBoundIndex = uint32_t(property);
    return m_Properties[size_t(property)].valueType;
}
