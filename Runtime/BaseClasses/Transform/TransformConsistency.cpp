// Repairs of a loaded transform's serialized values and child links.
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>

namespace
{
// Serves both as the length below which a rotation counts as zero and as the allowed distance from
// length 1.
constexpr float kRotationLengthTolerance = 1e-5f;

void ZeroNonFinite(float* values, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (!std::isfinite(values[i]))
            values[i] = 0.0f;
    }
}

// A near-zero length gives identity and so avoids dividing by zero. (0, 0, 0, 2) is divided by 2,
// while a rotation already within tolerance is returned unchanged.
Quaternionf NormalizeLoadedRotation(const Quaternionf& q)
{
    const float length = Magnitude(q);
    if (length < kRotationLengthTolerance)
        return Quaternionf::identity;
    if (std::fabs(length - 1.0f) >= kRotationLengthTolerance)
        return q / length;
    return q;
}
} // namespace

void Transform::CheckConsistency()
{
    Vorun::Component::CheckConsistency();

    // Must come before normalizing: comparisons with a NaN length are false, so such a rotation
    // would pass through unchanged.
    ZeroNonFinite(m_LocalRotation.GetPtr(), 4);
    ZeroNonFinite(m_LocalPosition.GetPtr(), 3);
    ZeroNonFinite(m_LocalScale.GetPtr(), 3);
    m_LocalRotation = NormalizeLoadedRotation(m_LocalRotation);

    // The father link decides. A child missing from its father's list is appended here, and the
    // loop below drops children that name another father.
    if (m_Father != nullptr)
    {
        dynamic_array<Transform*>& siblings = m_Father->m_Children;
        if (std::find(siblings.begin(), siblings.end(), this) == siblings.end())
            siblings.push_back(this);
    }

    // The index advances only past a kept child, because erasing moves the next one into place i.
    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i];
        if (child == nullptr)
        {
            ErrorStringObject("CheckConsistency: Transform child can't be loaded", GetInstanceID());
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        if (child->m_Father != this)
        {
            ErrorStringObject("CheckConsistency: Transform child has another parent", child->GetInstanceID());
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        // Searching starts after i, so the first link stays: [a, b, a, c] becomes [a, b, c].
        Transform** end = std::remove(m_Children.begin() + i + 1, m_Children.end(), child);
        const size_t kept = size_t(end - m_Children.begin());
        if (kept != m_Children.size())
        {
            m_Children.resize_uninitialized(kept);
            ErrorStringObject("CheckConsistency: Transform child is linked multiple times to parent; removed "
                              "extraneous links from parent",
                              child->GetInstanceID());
        }
        ++i;
    }
}
