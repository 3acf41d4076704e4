#pragma once
// Test-only: the camera fixture (an 800 x 400 screen) over the object model with the canvas
// classes and cameras, with game objects with rect transforms, canvases and groups, and a
// recorder of the canvas messages. Every object made is destroyed after the test.
#include "Modules/UI/Canvas/Canvas.h"
#include "Modules/UI/Canvas/CanvasGroup.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Camera/CameraTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Records "OnCanvasGroupChanged", "OnCanvasHierarchyChanged" and "OnRectTransformDimensionsChange"
// as "<message> <game object>".
class CanvasMessageRecorder : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(CanvasMessageRecorder)
  public:
    CanvasMessageRecorder(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode) {}
    static void InitializeClass();
    static std::vector<std::string>& Received();
};

class TypeRegistry;

// Adds classes to the object model the fixture starts; called before the tests run (from a
// static initialiser of the test executable that needs them).
void AddCanvasTestClasses(void (*registration)(TypeRegistry& registry));

class CanvasTest : public CameraTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // An active game object with a rect transform (under the parent when given) and a recorder.
    GameObject& MakeObject(const char* name, GameObject* parent = nullptr);
    // A canvas of the mode added to the object; registered when the object is active.
    UI::Canvas& AddCanvas(GameObject& gameObject, int32_t renderMode);
    UI::CanvasGroup& AddGroup(GameObject& gameObject, float alpha);
    RectTransform& RectOf(GameObject& gameObject) { return *gameObject.QueryComponent<RectTransform>(); }
};
