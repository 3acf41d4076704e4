#pragma once
// Test-only: the managed runtime, a script manager that lists the test assembly
// "FieldTransferTests.dll" (its classes are declared by the managed field transfer tests) and the
// transfer kinds' handler tables (created by the manager's load sequence), set up for each test and torn down after it.
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/ManagedFieldTransfer.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingRuntimeStartup.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

inline constexpr char kFieldTransferTestAssembly[] = "FieldTransferTests.dll";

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
    // The manager's load sequence created the handler tables; destroying it frees them.
    void TearDown() override { DestroySingleObject(m_Manager); }

    MonoManager* m_Manager = nullptr;
};
