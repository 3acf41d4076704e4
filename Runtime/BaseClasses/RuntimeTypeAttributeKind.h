#pragma once
// A kind of class attribute. Each kind is a static instance that adds itself to the list of known
// kinds during static initialisation; after numbering, the registry keeps per kind a bit set of
// the classes that carry it, so the test needs no walk over a class's attributes.
#include <cstdint>

class RuntimeTypeAttributeKind
{
  public:
    explicit RuntimeTypeAttributeKind(const char* name);
    RuntimeTypeAttributeKind(const RuntimeTypeAttributeKind&) = delete;
    RuntimeTypeAttributeKind& operator=(const RuntimeTypeAttributeKind&) = delete;

    const char* GetName() const { return m_Name; }
    // Position among the known kinds, in registration order.
    int32_t GetKindIndex() const { return m_KindIndex; }

    static const RuntimeTypeAttributeKind* GetFirstKnownKind();
    const RuntimeTypeAttributeKind* GetNextKnownKind() const { return m_Next; }
    static int32_t GetKnownKindCount();

  private:
    const char* m_Name;
    int32_t m_KindIndex;
    const RuntimeTypeAttributeKind* m_Next = nullptr;
};
