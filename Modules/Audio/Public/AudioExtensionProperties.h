#pragma once
// The extension properties of an audio listener or source, as the managed extension API reads
// and clears them: records {extension name id, property name id, value}. Main thread.
#include <cstddef>
#include <cstdint>
#include <vector>

class AudioExtensionProperties
{
  public:
    struct Property
    {
        int32_t extensionName;
        int32_t propertyName;
        float value;
    };

    int32_t GetCount() const { return static_cast<int32_t>(m_Properties.size()); }
    // An index outside the list reads 0.
    int32_t ReadExtensionName(int32_t index) const;
    int32_t ReadPropertyName(int32_t index) const;
    float ReadValue(int32_t index) const;
    void Add(const Property& property) { m_Properties.push_back(property); }
    // Removes every entry of the extension, each freed place taking the current last entry.
    void Clear(int32_t extensionName);
    void ClearAll() { m_Properties.clear(); }

  private:
    const Property* At(int32_t index) const;

    std::vector<Property> m_Properties;
};
