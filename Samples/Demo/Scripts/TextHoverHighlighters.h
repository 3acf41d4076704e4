#pragma once
// Hover feedback on the element of a rich text under the pointer, edited in the text's mesh data.
// `WorldTextHoverHighlighter` (3D text, main camera): with Shift it paints the character under the
// pointer a random colour, it paints the word under it a random colour in mesh record 0 whatever
// the word's materials, and logs the link under it; painted colours stay until the text is
// rebuilt. `CanvasTextHoverHighlighter` (UI text): with Shift it enlarges the character under the
// pointer by 1.5, tints it pale yellow and draws it last, restoring it from the snapshot of the
// last rebuild when the pointer leaves it; without Shift it darkens the word under the pointer by
// 0.75 and brightens it back by 1.33333 when the pointer leaves it; over the two known links it
// shows its popup with the link's message at the pointer. Main thread.
#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_MeshInfo.h"
#include "Managed/Quillo/QLR_WorldText.h"
#include "Managed/UI/UIEvents/PointerEventInfo.h"

namespace Managed::Demo
{
// The link identifiers the canvas highlighter knows and the messages its popup shows for them.
inline constexpr char kFirstHoverLinkId[] = "id_01";
inline constexpr char kSecondHoverLinkId[] = "id_02";
inline constexpr char kFirstHoverLinkMessage[] = "You have found the first link.";
inline constexpr char kSecondHoverLinkMessage[] = "You have found the second link.";

struct WorldTextHoverHighlighter : VorunEngine::MonoBehaviour
{
    Quillo::QLR_WorldText* text;
    VorunEngine::Camera* viewCamera;
    bool hovering;
    int32_t lastLink, lastCharacter, lastWord;

    void Construct();
    void Awake();
    void LateUpdate();
    void HandlePointerEnter(VorunEngine::UIEvents::PointerEventInfo* info);
    void HandlePointerExit(VorunEngine::UIEvents::PointerEventInfo* info);
};

struct CanvasTextHoverHighlighter : VorunEngine::MonoBehaviour
{
    VorunEngine::RectTransform* popupPrefab;
    VorunEngine::RectTransform* popup;
    Quillo::QLR_Text* popupText;
    Quillo::QLR_CanvasText* text;
    VorunEngine::Canvas* canvas;
    VorunEngine::Camera* viewCamera;
    bool hovering;
    int32_t lastWord, lastLink, lastCharacter;
    VorunEngine::Matrix4x4 zoom;
    TorvicArrayOf<Quillo::QLR_MeshInfo>* snapshot;

    void Construct();
    void Awake();
    void OnEnable();
    void OnDisable();
    void OnTextChanged(System::Object* changed);
    void HandlePointerEnter(VorunEngine::UIEvents::PointerEventInfo* info);
    void HandlePointerExit(VorunEngine::UIEvents::PointerEventInfo* info);
    void RestoreCharacter(int32_t index);
    void LateUpdate();

  private:
    void Enlarge(int32_t index);
    void ScaleWordColours(int32_t word, float factor);
    void ShowLinkPopup(int32_t link);
};
} // namespace Managed::Demo
