#pragma once
// The transfer kind that visits only object references: each one goes to a functor with the
// meta flags of the fields around it, and with write-back the reference becomes the id the
// functor returns. Basic values, strings and typeless data are not visited. A stack object.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/StreamingInfo.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"

#include <cstdint>

class GenerateIDFunctor
{
  public:
    // The id the reference should hold from now on.
    virtual InstanceID MapInstanceID(InstanceID id, uint32_t metaFlags) = 0;
    virtual ~GenerateIDFunctor() = default;
};

class ReferenceRemapTransfer : public TransferBase<ReferenceRemapTransfer>
{
  public:
    ReferenceRemapTransfer(uint32_t options, bool writeBack, GenerateIDFunctor* functor = nullptr,
                           void* userData = nullptr);

    void SetFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }
    GenerateIDFunctor* GetFunctor() const { return m_Functor; }

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapping() { return true; }
    static constexpr bool kFillsEveryBasicElement = false;
    static constexpr bool IsBuildingTypeTree() { return false; }
    uint32_t GetOptions() const { return m_Options; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }
    bool IsWritingFileData() const { return false; }
    bool IsWriteBack() const { return m_WriteBack; }
    uint32_t GetCurrentMetaFlags() const { return m_CurrentFlags; }

    void PushFlags(uint32_t metaFlags);
    void PopFlags();

    void SetVersion(int32_t version) {}
    bool StoredVersionIsCurrent() const { return true; }
    bool StoredVersionEquals(int32_t version) const { return true; }
    bool StoredVersionAtMost(int32_t version) const { return true; }
    void Align() {}

    void TransferTypelessSize(const char* name, int32_t& size, uint32_t metaFlags = 0) {}
    void TransferTypelessBytes(int32_t size, const void* data) {}
    void TransferStreamingInfo(const char* name, StreamingInfo& info) {}
    bool TransferObjectReference(const char* name, const char* typeName, InstanceID& id, uint32_t metaFlags = 0);

    // TransferBase primitives: only structures and containers of structures are walked.
    template <typename T> bool TransferBasic(const char* name, T& value, uint32_t metaFlags) { return true; }
    bool BeginField(const char* name, const char* typeName, uint32_t metaFlags, const void* address)
    {
        PushFlags(metaFlags);
        return true;
    }
    void EndField() { PopFlags(); }
    bool BeginArray(const char* name, const char* typeName, int32_t& count, uint32_t metaFlags, size_t minElementSize)
    {
        PushFlags(metaFlags);
        return true;
    }
    void EndArray() { PopFlags(); }
    template <typename T> bool TransferBasicElements(const char* name, T* elements, int32_t count) { return true; }

  private:
    uint32_t m_Options;
    void* m_UserData;
    GenerateIDFunctor* m_Functor;
    dynamic_array<uint32_t> m_FlagStack;
    uint32_t m_CurrentFlags = 0;
    bool m_WriteBack;
};
