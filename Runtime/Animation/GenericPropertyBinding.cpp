/*
 * Keeps float properties in parallel arrays in order of registration and finds them by the CRC-32
 * of their name. GenerateBinding turns a name into a hash in a GenericBinding, BindValue resolves
 * that hash to the array index and value type, and the float accessors call the getter or setter
 * at that index with the curve's target.
 */
#include "Runtime/Animation/GenericPropertyBinding.h"

#include "Runtime/Utilities/CRC32.h"

#include <cstring>

bool GenericPropertyBinding::Register(const char* name, const RuntimeType* valueType, Getter getter, Setter setter)
{
    if (m_Count == kMaxProperties)
        return false;
    // Duplicates are not checked for: a second registration of a name uses up a slot that
    // FindProperty never reaches.
    m_NameHashes[m_Count] = CRC32(name, std::strlen(name));
    m_ValueTypes[m_Count] = valueType;
    m_Getters[m_Count] = getter;
    m_Setters[m_Count] = setter;
    ++m_Count;
    return true;
}

int32_t GenericPropertyBinding::FindProperty(uint32_t nameHash) const
{
    for (uint32_t i = 0; i < m_Count; ++i)
    {
        if (m_NameHashes[i] == nameHash)
            return int32_t(i);
    }
    return -1;
}

// A bound index that no registration gave (a curve bound by another binding) reads 0 and writes
// nothing.
float GenericPropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    if (bound.boundIndex >= m_Count)
        return 0.0f;
    return m_Getters[bound.boundIndex](bound.targetObject, bound);
}

void GenericPropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    if (bound.boundIndex >= m_Count)
        return;
    m_Setters[bound.boundIndex](bound.targetObject, bound, value);
}

bool GenericPropertyBinding::GenerateBinding(const EngineString& attribute, bool isPPtrCurve,
                                             GenericBinding& outBinding) const
{
    if (isPPtrCurve)
        return false;
    const uint32_t hash = CRC32(attribute.data(), attribute.size());
    // An unknown name leaves outBinding as it was.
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
    // Written only on success, so after a null answer the caller's index is unchanged.
    outBoundIndex = uint32_t(property);
    return m_ValueTypes[property];
}
