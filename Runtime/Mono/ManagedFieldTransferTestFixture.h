#pragma once
// What the managed field transfer tests share: the test assembly, whose classes each test file
// declares with TORVIC_CLASS in namespace "Fields", a script manager that lists it, and helpers
// over managed instances and arrays.
#include "Runtime/Mono/ManagedFieldTransfer.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingRuntimeStartup.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace Managed::FieldTransferTests
{
inline constexpr char kAssembly[] = "FieldTransferTests.dll";
inline constexpr uint32_t kSerializableClass = kTorvicTypePublic | kTorvicTypeSerializable;
inline constexpr uint32_t kSerializableStruct = kTorvicTypePublic | kTorvicTypeSealed | kTorvicTypeSerializable;
} // namespace Managed::FieldTransferTests

namespace ManagedFieldTransferTesting
{
inline ScriptingClassPtr TestClass(const char* name)
{
    return ScriptingClassFromName(torvic_image_loaded(Managed::FieldTransferTests::kAssembly), "Fields", name);
}

template <typename T> T* NewInstance(const char* name)
{
    return reinterpret_cast<T*>(ScriptingObjectNew(TestClass(name)));
}

template <typename T> TorvicArrayOf<T>* NewArray(ScriptingClassPtr elementClass, std::initializer_list<T> values)
{
    ScriptingArrayPtr array = ScriptingArrayNew(elementClass, sizeof(T), values.size());
    size_t index = 0;
    for (const T& value : values)
        std::memcpy(ScriptingArrayElementPtr(array, index++, sizeof(T)), &value, sizeof(T));
    return reinterpret_cast<TorvicArrayOf<T>*>(array);
}

template <typename T> T ElementAt(void* array, size_t index)
{
    T value;
    std::memcpy(&value, ScriptingArrayElementPtr(static_cast<ScriptingArrayPtr>(array), index, sizeof(T)), sizeof(T));
    return value;
}

inline uint32_t LengthOf(void* array) { return ScriptingArrayLength(static_cast<ScriptingArrayPtr>(array)); }

inline std::string TextOf(TorvicString* string) { return ScriptingStringToCore(string).c_str(); }

// The managed runtime with the test assembly loaded by a script manager; its load creates every
// kind's table and its destruction frees them.
class ManagedFieldTransferFixture : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        ASSERT_TRUE(InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr));
        m_Manager = static_cast<MonoManager*>(
            Object::Produce(nullptr, MonoManager::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        std::vector<EngineString> names = {EngineString("VorunEngine.dll"), EngineString("VorunEngine.CoreModule.dll"),
                                           EngineString("Managed/FieldTransferTests.dll")};
        dynamic_array<int32_t> types;
        for (int32_t type : {0, 2, 0})
            types.push_back(type);
        m_Manager->SetAssemblies(std::move(names), std::move(types));
        {
            LogCapture quiet;
            m_Manager->OnCreatedOrLoaded(0);
        }
    }
    void TearDown() override { DestroySingleObject(m_Manager); }

    MonoManager* m_Manager = nullptr;
};
} // namespace ManagedFieldTransferTesting
