/*
 * Starts the scripting runtime once for the test suite and, around each test, installs the
 * function that tells the wrapper code which managed class belongs to a native type.
 */
#include "Modules/UI/Bindings/UIScriptingTestFixture.h"

#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/core/CoreModuleTextures.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/EngineApi/ui/UIModuleCanvasGroup.h"
#include "Managed/EngineApi/ui/UIModuleCanvasRenderer.h"
#include "Modules/UI/Canvas/CanvasRenderer.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Shaders/Material/Material.h"

namespace
{
// Compares for the exact type, so a derived type does not match its base; this is why
// RectTransform and Transform both have an entry. A test that needs wrappers for another native
// type has to add it here.
ScriptingClassPtr ManagedClassOf(const RuntimeType* type)
{
    namespace Api = Managed::VorunEngine;
    if (type == UI::Canvas::GetClassType())
        return TorvicClassOf<Api::Canvas>();
    if (type == UI::CanvasGroup::GetClassType())
        return TorvicClassOf<Api::CanvasGroup>();
    if (type == UI::CanvasRenderer::GetClassType())
        return TorvicClassOf<Api::CanvasRenderer>();
    if (type == Camera::GetClassType())
        return TorvicClassOf<Api::Camera>();
    if (type == Material::GetClassType())
        return TorvicClassOf<Api::Material>();
    if (type == Texture2D::GetClassType())
        return TorvicClassOf<Api::Texture2D>();
    if (type == GameObject::GetClassType())
        return TorvicClassOf<Api::GameObject>();
    if (type == RectTransform::GetClassType())
        return TorvicClassOf<Api::RectTransform>();
    if (type == Transform::GetClassType())
        return TorvicClassOf<Api::Transform>();
    return nullptr;
}
} // namespace

void UIScriptingTest::SetUpTestSuite()
{
    // The runtime comes first, because the internal calls are registered with it.
    EnsureTestScriptingRuntime();
    RegisterAllInternalCalls();
}

void UIScriptingTest::SetUp()
{
    CanvasTest::SetUp();
    // Installed again for each test, since TearDown takes it out.
    SetScriptingClassForNativeTypeLookup(&ManagedClassOf);
}

void UIScriptingTest::TearDown()
{
    // The canvas fixture cleans up while the lookup is still installed. Resetting it afterwards
    // keeps this mapping from reaching tests of other fixtures.
    CanvasTest::TearDown();
    SetScriptingClassForNativeTypeLookup(nullptr);
}
