#pragma once
// A counted weak reference to a T. The target owns one SharedData record and clears it as it
// dies; each WeakPtr holds a reference to the record, so it answers null afterwards instead of
// a freed object. Counts are atomic: weak pointers may be dropped on any thread.
#include "Runtime/Utilities/WeakPtrSharedData.h"

template <typename T> class WeakPtr
{
  public:
    class SharedData : public WeakPtrSharedData
    {
      public:
        SharedData(T* target, MemLabelId label) : WeakPtrSharedData(label), m_Target(target) {}
        void ClearTarget() override { m_Target = nullptr; }
        virtual T* get() const { return m_Target; }

      private:
        T* m_Target;
    };

    WeakPtr() = default;
    explicit WeakPtr(SharedData* data) : m_Data(data)
    {
        if (m_Data)
            m_Data->AddRef();
    }
    WeakPtr(const WeakPtr& other) : WeakPtr(other.m_Data) {}
    WeakPtr& operator=(const WeakPtr& other)
    {
        // The new reference is taken before the old one goes: assigning to itself is safe.
        if (other.m_Data)
            other.m_Data->AddRef();
        SharedData* old = m_Data;
        m_Data = other.m_Data;
        if (old)
            old->Release();
        return *this;
    }
    ~WeakPtr()
    {
        if (m_Data)
            m_Data->Release();
    }

    T* Get() const { return m_Data ? m_Data->get() : nullptr; }
    SharedData* GetSharedData() const { return m_Data; }

  private:
    SharedData* m_Data = nullptr;
};
