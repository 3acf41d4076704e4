/*
 * Reads extension properties by index and removes them by extension; the readers share one bounds
 * check and answer zero when it finds no entry.
 */
#include "Modules/Audio/Public/AudioExtensionProperties.h"

const AudioExtensionProperties::Property* AudioExtensionProperties::At(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_Properties.size() ? &m_Properties[size_t(index)] : nullptr;
}

int32_t AudioExtensionProperties::ReadExtensionName(int32_t index) const
{
    const Property* property = At(index);
    return property != nullptr ? property->extensionName : 0;
}

int32_t AudioExtensionProperties::ReadPropertyName(int32_t index) const
{
    const Property* property = At(index);
    return property != nullptr ? property->propertyName : 0;
}

float AudioExtensionProperties::ReadValue(int32_t index) const
{
    const Property* property = At(index);
    return property != nullptr ? property->value : 0.0f;
}

void AudioExtensionProperties::Clear(int32_t extensionName)
{
    // Going backwards means the entry moved into a freed place was already checked. Clearing 7
    // from 7, 3, 7 drops the last, keeps 3, then moves 3 to the front.
    for (size_t i = m_Properties.size(); i-- > 0;)
        if (m_Properties[i].extensionName == extensionName)
        {
            m_Properties[i] = m_Properties.back();
            m_Properties.pop_back();
        }
}
