/*
 * Exercises the material calls on wrappers that start without a native object, as a managed
 * constructor would see them. A test allocates a wrapper, has a creation call bind a material to
 * it, and then fetches that material from the wrapper to compare what the calls report with what
 * the native object holds. The fixture must first make sure the managed classes exist and refresh
 * the class map, since both the bare wrappers and the shader's wrapper depend on them.
 */
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MaterialBindingsTests
{

namespace
{
using Obj = ScriptingObjectPtr;
using Array = ScriptingArrayPtr;

class MaterialBindingsTest : public BindingTest
{
  protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        // The managed material and shader classes arrive with the script API; until then they are
        // declared here.
        TorvicImage* image = torvic_image_create("VorunEngine.CoreModule.dll");
        for (const char* name : {"Material", "Shader"})
        {
            // Defines a class only when the image lacks it, so running the setup for the next test
            // does not define it twice.
            if (torvic_class_from_name(image, "VorunEngine", name) == nullptr)
                torvic_class_define(image, "VorunEngine", name, GetCoreScriptingClasses()->Object, kTorvicTypePublic);
        }
        // Comes after the definitions so that the rebuilt map can take in the classes just added.
        m_Manager->RebuildClassIDToScriptingClass();
        m_MaterialClass = torvic_class_from_name(image, "VorunEngine", "Material");
    }

    // Gives a wrapper with no material bound; it becomes usable for the other calls only after one
    // of the creation calls.
    Obj NewWrapper() { return ScriptingObjectNew(m_MaterialClass); }
    // Fetches the material that a creation call bound to the wrapper and passes it to the
    // fixture's Adopt, since the binding made it and not Make. The tests call this once for each
    // wrapper they create successfully.
    Material& Created(Obj wrapper)
    {
        Object* native = static_cast<Object*>(ScriptingObjectGetCachedPtr(wrapper));
        EXPECT_NE(native, nullptr);
        Adopt(*native);
        return *static_cast<Material*>(native);
    }

    ScriptingClassPtr m_MaterialClass = nullptr;
};

TEST_F(MaterialBindingsTest, CreationNeedsItsArgument)
{
    using Create = void(Obj, Obj);
    auto* withShader = Icall<Create>("VorunEngine.Material::CreateWithShader(VorunEngine.Material,VorunEngine.Shader)");
    auto* withMaterial =
        Icall<Create>("VorunEngine.Material::CreateWithMaterial(VorunEngine.Material,VorunEngine.Material)");
    // The wrapper itself is valid here, so the exception can come only from the missing shader.
    Obj raised = RaisedBy([&] { withShader(NewWrapper(), nullptr); });
    EXPECT_EQ(ClassNameOf(raised), "System.ArgumentNullException");
    raised = RaisedBy([&] { withMaterial(NewWrapper(), nullptr); });
    EXPECT_EQ(ClassNameOf(raised), "System.ArgumentNullException");

    Shader& shader = Make<Shader>();
    Obj first = NewWrapper();
    withShader(first, Wrapper(shader));
    Material& material = Created(first);
    EXPECT_EQ(material.GetShaderInstanceID(), shader.GetInstanceID());
    // Changed on the source after its creation, so finding 2500 on the copy shows that the
    // material's own state is copied and not just its shader.
    material.SetCustomRenderQueue(2500);
    Obj copy = NewWrapper();
    withMaterial(copy, first);
    EXPECT_EQ(Created(copy).GetCustomRenderQueue(), 2500);
}

TEST_F(MaterialBindingsTest, ValuesAndKeywordsGoThroughTheMaterial)
{
    Shader& shader = Make<Shader>();
    Obj wrapper = NewWrapper();
    Icall<void(Obj, Obj)>("VorunEngine.Material::CreateWithShader(VorunEngine.Material,VorunEngine.Shader)")(
        wrapper, Wrapper(shader));
    Material& material = Created(wrapper);
    // The calls take the index of a property name, which the binding turns back into a name. Any
    // index used here therefore comes from a FastPropertyName.
    const int32_t gloss = FastPropertyName("_BindGloss").index;
    Icall<void(Obj, int32_t, float)>("VorunEngine.Material::SetFloatImpl(System.Int32,System.Single)")(wrapper, gloss,
                                                                                                       0.5f);
    EXPECT_EQ(Icall<float(Obj, int32_t)>("VorunEngine.Material::GetFloatImpl(System.Int32)")(wrapper, gloss), 0.5f);
    EXPECT_TRUE(Icall<bool(Obj, int32_t)>("VorunEngine.Material::HasProperty(System.Int32)")(wrapper, gloss));
    const ColorRGBAf tint(0.25f, 0.5f, 0.75f, 1.0f);
    const int32_t color = FastPropertyName("_BindColor").index;
    Icall<void(Obj, int32_t, const ColorRGBAf&)>(
        "VorunEngine.Material::SetColorImpl_Injected(System.Int32,VorunEngine.Color&)")(wrapper, color, tint);
    // Starts at zero in each channel, so the blue of 0.75 checked below must have been written by
    // the call.
    ColorRGBAf read(0, 0, 0, 0);
    Icall<void(Obj, int32_t, ColorRGBAf&)>(
        "VorunEngine.Material::GetColorImpl_Injected(System.Int32,VorunEngine.Color&)")(wrapper, color, read);
    EXPECT_EQ(read.b, 0.75f);
    Icall<void(Obj, int32_t)>("VorunEngine.Material::set_renderQueue(System.Int32)")(wrapper, 3100);
    EXPECT_EQ(material.GetCustomRenderQueue(), 3100);

    // BIND_B is enabled before BIND_A, yet BIND_A is expected first: keywords are listed in name
    // order, not in the order they were enabled.
    Icall<void(Obj, ScriptingStringPtr)>("VorunEngine.Material::EnableKeyword(System.String)")(
        wrapper, ScriptingStringNew("BIND_B"));
    Icall<void(Obj, ScriptingStringPtr)>("VorunEngine.Material::EnableKeyword(System.String)")(
        wrapper, ScriptingStringNew("BIND_A"));
    Array names = Icall<Array(Obj)>("VorunEngine.Material::get_shaderKeywords()")(wrapper);
    ASSERT_EQ(ScriptingArrayLength(names), 2u);
    // An element holds a reference to a managed string, so it is read through a pointer to a
    // reference and then converted to native text.
    EXPECT_EQ(std::string(ScriptingStringToCore(*static_cast<ScriptingStringPtr*>(
                                                    ScriptingArrayElementPtr(names, 0, sizeof(ScriptingStringPtr))))
                              .c_str()),
              "BIND_A");
    EXPECT_STREQ(material.GetShaderKeywordsString().c_str(), "BIND_A BIND_B");
    Icall<void(Obj, ScriptingStringPtr)>("VorunEngine.Material::DisableKeyword(System.String)")(
        wrapper, ScriptingStringNew("BIND_B"));
    EXPECT_STREQ(material.GetShaderKeywordsString().c_str(), "BIND_A");

    // Capturing starts just before the call that should log. A null source does not raise, so the
    // call is made directly and not through RaisedBy.
    LogCapture log;
    Icall<void(Obj, Obj)>("VorunEngine.Material::CopyPropertiesFromMaterial(VorunEngine.Material)")(wrapper, nullptr);
    EXPECT_TRUE(log.Contains("Trying to copy properties from null material."));
}

// The pass count call takes no argument but the wrapper, so the exception can come only from
// looking up the material.
TEST_F(MaterialBindingsTest, ANullWrapperRaisesNullReference)
{
    auto* passCount = Icall<int32_t(Obj)>("VorunEngine.Material::get_passCount()");
    Obj raised = RaisedBy([&] { passCount(nullptr); });
    EXPECT_EQ(ClassNameOf(raised), "System.NullReferenceException");
}
} // namespace

} // namespace MaterialBindingsTests
