/*
 * Calls the native side of VorunEngine.Shader through the pointers the scripting runtime resolves
 * by name, so registration is tested along with the functions. Each test starts the runtime,
 * attaches its thread and registers the internal calls before it resolves anything, because a
 * lookup needs the tables in place.
 */
#include "Platform/Torvic/TorvicApi.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderAsset/ShaderNameRegistry.h"

#include <gtest/gtest.h>

namespace
{
using FindCall = ScriptingObjectPtr(ScriptingStringPtr);

// The runtime hands back an untyped const pointer; FindCall has to match the signature of the
// registered function.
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
    // The mapper in the context is shared by the whole process, so it is kept and put back.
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
    // Restored before the test's mapper is destroyed, so the context does not point at a dead
    // object.
    SetManagerPtrInContext(kScriptMapper, saved);
    DestroySingleObject(mapper);
}

TEST(ShaderScriptBindings, PropertyToIDAnswersTheNamesIdAndMinusOneForNull)
{
    torvic_init("TORVIC Root Domain", "unused_application_configuration");
    ScriptingThreadAttach(ScriptingDomainGet());
    RegisterAllInternalCalls();
    using PropertyToIDCall = int32_t(ScriptingStringPtr);
    auto* propertyToID = reinterpret_cast<PropertyToIDCall*>(
        const_cast<void*>(torvic_resolve_icall("VorunEngine.Shader::PropertyToID")));
    ASSERT_NE(propertyToID, nullptr);
    EXPECT_EQ(propertyToID(nullptr), -1);
    // Two separate managed strings with equal text must give one id, the same one native code
    // gets.
    const int32_t id = propertyToID(ScriptingStringNew("_ScriptedColor"));
    EXPECT_GE(id, 0);
    EXPECT_EQ(propertyToID(ScriptingStringNew("_ScriptedColor")), id);
    EXPECT_EQ(id, FastPropertyName("_ScriptedColor").index);
    EXPECT_NE(propertyToID(ScriptingStringNew("_OtherScriptedColor")), id);
}
} // namespace
