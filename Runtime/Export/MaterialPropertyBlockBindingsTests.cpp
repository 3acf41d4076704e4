#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

namespace MaterialPropertyBlockBindingsTests
{

namespace
{
using Obj = ScriptingObjectPtr;
using MaterialPropertyBlockBindingsTest = BindingTest;
using SetColorFunction = void(Obj, int32_t, const ColorRGBAf*);

TEST_F(MaterialPropertyBlockBindingsTest, TheBlockOwnsASheetThatTakesColours)
{
    void* sheet = Icall<void*()>("VorunEngine.MaterialPropertyBlock::CreateImpl()")();
    ASSERT_NE(sheet, nullptr);
    // A wrapper whose first field is the native handle stands in for the managed block.
    const Obj block = ScriptingObjectNew(GetCoreScriptingClasses()->AsyncOperation);
    ScriptingObjectSetCachedPtr(block, sheet);
    auto setColor = Icall<SetColorFunction>(
        "VorunEngine.MaterialPropertyBlock::SetColorImpl_Injected(System.Int32,VorunEngine.Color&)");
    const FastPropertyName name("_BlockTint");
    const ColorRGBAf tint(0.25f, 0.5f, 0.75f, 1.0f);
    setColor(block, name.index, &tint);
    const auto& properties = *static_cast<const ShaderPropertySheet*>(sheet);
    // The search gives -1 when the name is absent. The assertion has to come first because the
    // result is then used as an index.
    const int32_t found = properties.FindVector(name);
    ASSERT_NE(found, -1);
    EXPECT_EQ(properties.GetVector(found), Vector4f(0.25f, 0.5f, 0.75f, 1.0f)) << "gamma space: kept as given";

    // A null wrapper and a wrapper with no handle set raise the same exception.
    for (const Obj released : {Obj(nullptr), ScriptingObjectNew(GetCoreScriptingClasses()->AsyncOperation)})
    {
        EXPECT_EQ(ClassNameOf(RaisedBy([&] { setColor(released, name.index, &tint); })),
                  "System.ArgumentNullException");
    }
    // The handle is cleared before the sheet is freed, so the wrapper never points to a deleted
    // sheet.
    ScriptingObjectSetCachedPtr(block, nullptr);
    Icall<void(void*)>("VorunEngine.MaterialPropertyBlock::DestroyImpl(System.IntPtr)")(sheet);
}
} // namespace

} // namespace MaterialPropertyBlockBindingsTests
