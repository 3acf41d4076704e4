/*
 * Render appends the element's name to a log shared by all instances and keeps the camera
 * rectangle it got, so a test can read the draw order.
 */
#pragma once
// A GUI element for tests: a fixed screen rectangle, and a log of its renders.
#include "Runtime/Camera/GUIElement.h"

#include <string>
#include <vector>

class GUITestElement : public GUIElement
{
    DECLARE_OBJECT_CLASS(GUITestElement)
  public:
    GUITestElement(MemLabelId label, ObjectCreationMode mode) : GUIElement(label, mode) {}

    // Empty, so adding or removing the element registers it nowhere.
    void AddToManager() override {}
    void RemoveFromManager() override {}

    void Render(const float cameraRect[4], ShaderPassContext&) override
    {
        RenderLog().push_back(name);
        lastCameraRect = Rectf(cameraRect[0], cameraRect[1], cameraRect[2], cameraRect[3]);
    }
    Rectf GetScreenRect(const Rectf&) override { return screenRect; }

    // A function-local static: entries stay between tests until someone clears them.
    static std::vector<std::string>& RenderLog()
    {
        static std::vector<std::string> s_Log;
        return s_Log;
    }

    std::string name;
    Rectf screenRect{0.0f, 0.0f, 0.0f, 0.0f};
    Rectf lastCameraRect{0.0f, 0.0f, 0.0f, 0.0f};
};

void RegisterGUITestElementClass(TypeRegistry& registry);
