/*
 * Walks each group of bound records in step with its value section and stores the values through
 * the binding cache, whose setters report a change. The entry points differ in section, offset and
 * setter; one shared loop gathers the reports of neighbouring records and notifies their common
 * target.
 */
#include "Runtime/Animation/Bindings/AnimatorPropertyWrites.h"

namespace
{
// `write(record, i)` stores the record's value and answers whether it changed.
template <typename Write> void WriteRuns(const BoundProperty* bindings, uint32_t count, Write write)
{
    bool changed = false;
    for (uint32_t i = 0; i < count; ++i)
    {
        const BoundProperty& record = bindings[i];
        // The write stands first in the expression, or a flag already set would short-circuit it
        // and leave the value unstored.
        if (record.target != nullptr)
            changed = write(record, i) || changed;
        // For targets A, A, B the runs end at indices 1 and 2.
        const bool runEnds = i + 1 == count || bindings[i + 1].target != record.target;
        if (runEnds && changed && record.target != nullptr)
            AnimationBindingCache::NotifyTargetChanged(*record.target);
        if (runEnds)
            changed = false;
    }
}
} // namespace

void WriteValueProperties(const BoundProperty* bindings, uint32_t count, const vintral::ValueArray& values)
{
    const uint32_t available = values.m_FloatCount < count ? values.m_FloatCount : count;
    WriteRuns(bindings, available,
              [&](const BoundProperty& record, uint32_t i)
              { return AnimationBindingCache::SetFloatValue(record, values.m_FloatValues[i]); });
}

void WriteIntegerProperties(const BoundProperty* bindings, uint32_t count, const vintral::ValueArray& values)
{
    const uint32_t available = values.m_IntCount < count ? values.m_IntCount : count;
    WriteRuns(bindings, available,
              [&](const BoundProperty& record, uint32_t i)
              { return AnimationBindingCache::SetFloatValue(record, float(values.m_IntValues[i])); });
}

void WriteObjectProperties(const BoundProperty* bindings, uint32_t count, uint32_t firstValue,
                           const vintral::ValueArray& values)
{
    // Guards the unsigned subtraction against wrapping. With 5 integers and a first value of 3, at
    // most 2 records are written.
    const uint32_t room = values.m_IntCount > firstValue ? values.m_IntCount - firstValue : 0;
    WriteRuns(bindings, room < count ? room : count,
              [&](const BoundProperty& record, uint32_t i)
              { return AnimationBindingCache::SetObjectReferenceValue(record, values.m_IntValues[firstValue + i]); });
}
