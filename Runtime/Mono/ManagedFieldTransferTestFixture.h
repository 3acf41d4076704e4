#pragma once
// Test-only: the scripting runtime with a script manager that loads one test assembly beside the
// engine's (by default "FieldTransferTests.dll", whose classes the managed-field tests declare),
// the transfer kinds' handler tables its load sequence creates, and helpers for managed arrays
// and strings. Set up for each test and torn down after it.
#include "Runtime/BaseClasses/Object.h"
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
#include <utility>
#include <vector>

inline constexpr char kFieldTransferTestAssembly[] = "FieldTransferTests.dll";

namespace Managed::FieldTransferTests
{
inline constexpr const char* kAssembly = kFieldTransferTestAssembly;
} // namespace Managed::FieldTransferTests

// Classes of the test assembly's namespace "Fields".
namespace ManagedFieldTransferTesting
{
inline ScriptingClassPtr TestClass(const char* name)
{
    return ScriptingClassFromName(torvic_image_loaded(kFieldTransferTestAssembly), "Fields", name);
}

template <typename T> T* NewInstance(const char* name)
{
    return reinterpret_cast<T*>(ScriptingObjectNew(TestClass(name)));
}
} // namespace ManagedFieldTransferTesting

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

class ManagedFieldTransferFixture : public testing::Test
{
  protected:
    void SetUp() override { StartScripting("Managed/FieldTransferTests.dll"); }
    // The manager's load sequence created the handler tables; destroying it frees them.
    void TearDown() override { DestroySingleObject(m_Manager); }

    // assemblyPath as the manager lists it ("Managed/<assembly>.dll").
    void StartScripting(const char* assemblyPath)
    {
        EnsureTestScriptingRuntime();
        ASSERT_TRUE(InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr));
        m_Manager = static_cast<MonoManager*>(
            Object::Produce(nullptr, MonoManager::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        std::vector<EngineString> names = {EngineString("VorunEngine.dll"), EngineString("VorunEngine.CoreModule.dll"),
                                           EngineString(assemblyPath)};
        dynamic_array<int32_t> types;
        for (int32_t type : {0, 2, 0})
            types.push_back(type);
        m_Manager->SetAssemblies(std::move(names), std::move(types));
        LogCapture quiet;
        m_Manager->OnCreatedOrLoaded(0);
    }

    MonoManager* m_Manager = nullptr;
};
