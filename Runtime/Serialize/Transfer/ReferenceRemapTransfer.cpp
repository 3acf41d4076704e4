#include "Runtime/Serialize/Transfer/ReferenceRemapTransfer.h"

ReferenceRemapTransfer::ReferenceRemapTransfer(uint32_t options, bool writeBack, GenerateIDFunctor* functor,
                                               void* userData)
    : m_Options(options), m_UserData(userData), m_Functor(functor), m_FlagStack(MemLabelId(kMemTempAlloc)),
      m_WriteBack(writeBack)
{
    m_FlagStack.reserve(4);
    m_FlagStack.push_back(0);
}

void ReferenceRemapTransfer::PushFlags(uint32_t metaFlags)
{
    m_CurrentFlags |= metaFlags;
    m_FlagStack.push_back(m_CurrentFlags);
}

void ReferenceRemapTransfer::PopFlags()
{
    m_FlagStack.pop_back();
    m_CurrentFlags = m_FlagStack.back();
}

bool ReferenceRemapTransfer::TransferObjectReference(const char* name, const char* typeName, InstanceID& id,
                                                     uint32_t metaFlags)
{
    PushFlags(metaFlags);
    if (m_Functor != nullptr)
    {
        const InstanceID mapped = m_Functor->MapInstanceID(id, m_CurrentFlags);
        if (m_WriteBack)
            id = mapped;
    }
    PopFlags();
    return true;
}
