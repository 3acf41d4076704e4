/*
 * Looks up the managed Shader.Find as an internal call and calls it as a plain function pointer,
 * first with an empty script mapper slot in the manager context, then with a newly produced mapper
 * in it. The lookup comes after Torvic is initialised, the thread attached and the calls
 * registered.
 */
#include "Platform/Torvic/TorvicApi.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"

#include <gtest/gtest.h>

namespace
{
using FindCall = ScriptingObjectPtr(ScriptingStringPtr);

// The cast is unchecked, so FindCall must keep the same signature as the bound function.
FindCall* ResolveFind()
{
    return reinterpret_cast<FindCall*>(const_cast<void*>(torvic_resolve_icall("VorunEngine.Shader::Find")));
}

TEST(ShaderScriptBindings, FindAnswersThroughTheScriptMapperByName)
{
    torvic_init("TORVIC Root Domain", "unused_application_configuration");
    ScriptingThreadAttach(ScriptingDomainGet());
    RegisterAllInternalCalls();
    FindCall* find = ResolveFind();
    ASSERT_NE(find, nullptr);
    GameManager* const saved = GetManagerFromContext(kScriptMapper);
    // Without a script mapper, and for a null name, there is no shader.
    SetManagerPtrInContext(kScriptMapper, nullptr);
    EXPECT_EQ(find(ScriptingStringNew("Legacy Shaders/Diffuse")), nullptr);
    auto* mapper = static_cast<ScriptMapper*>(
        Object::Produce(nullptr, ScriptMapper::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerPtrInContext(kScriptMapper, mapper);
    EXPECT_EQ(find(nullptr), nullptr);
    // A name the mapper does not hold.
    EXPECT_EQ(find(ScriptingStringNew("Test/Missing")), nullptr);
    // Restored before the mapper is destroyed, so the context never points at a dead object.
    SetManagerPtrInContext(kScriptMapper, saved);
    DestroySingleObject(mapper);
}
} // namespace
