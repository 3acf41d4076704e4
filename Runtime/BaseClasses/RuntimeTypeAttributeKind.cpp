#include "Runtime/BaseClasses/RuntimeTypeAttributeKind.h"

namespace
{
// Constant-initialised, so kinds in any unit may register during static initialisation.
const RuntimeTypeAttributeKind* g_FirstKind = nullptr;
const RuntimeTypeAttributeKind** g_LastLink = &g_FirstKind;
int32_t g_KindCount = 0;
} // namespace

RuntimeTypeAttributeKind::RuntimeTypeAttributeKind(const char* name) : m_Name(name), m_KindIndex(g_KindCount++)
{
    *g_LastLink = this;
    g_LastLink = &m_Next;
}

const RuntimeTypeAttributeKind* RuntimeTypeAttributeKind::GetFirstKnownKind() { return g_FirstKind; }

int32_t RuntimeTypeAttributeKind::GetKnownKindCount() { return g_KindCount; }
