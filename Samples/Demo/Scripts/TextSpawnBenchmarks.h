#pragma once
// The app's text spawn load generators and their floating numbers: `FloatingNumberSpawner`
// scatters floating numbers over a 190 x 190 area as 3D rich texts (kind 0), text meshes (kind 1)
// or UI rich texts on world-space canvases of their own (kind 2); `ScatteredTextSpawner` does the
// same with a rich text or a text mesh in its engine font; `StackedTextSpawner` puts all its texts
// at the origin; `FontSizeLadder` lists texts of growing font size down an orthographic view.
// `FloatingNumber` makes a child text that counts down from a random start within 2 s, rising and
// fading out during its last three counts, always facing the camera; after a random pause of 0.1 to
// 1 s it starts again. Random numbers come from the engine's generator. Main thread.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"
#include "Managed/EngineApi/textrendering/TextRenderingFont.h"
#include "Managed/EngineApi/textrendering/TextRenderingTextMesh.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Samples/Demo/Scripts/TextScriptRoutines.h"

namespace Managed::Demo
{
inline constexpr char kSpawnedText[] = "99";
inline constexpr char kStackedText[] = "Stacked Text";
inline constexpr char kFloatingNumberFontName[] = "Arial.ttf";
inline constexpr char16_t kFloatingTextSuffix[] = u" Text";
inline constexpr char kLadderNamePrefix[] = "Font Size ";
inline constexpr char kLadderNameSuffix[] = " Row";
inline constexpr char kLadderTextSuffix[] = "pt Text";

struct FloatingNumberSpawner : VorunEngine::MonoBehaviour
{
    int32_t spawnKind;
    int32_t spawnCount;

    void Construct();
    void Start();
};

struct ScatteredTextSpawner : VorunEngine::MonoBehaviour
{
    int32_t spawnKind;
    int32_t spawnCount;
    VorunEngine::Font* engineFont;

    void Construct();
    void Awake() {}
    void Start();
};

struct StackedTextSpawner : VorunEngine::MonoBehaviour
{
    int32_t spawnKind;
    int32_t spawnCount;
    VorunEngine::Font* engineFont;

    void Construct();
    void Awake() {}
    void Start();
};

struct FontSizeLadder : VorunEngine::MonoBehaviour
{
    int32_t spawnKind;
    int32_t minFontSize;
    int32_t maxFontSize;
    int32_t fontSizeStep;
    VorunEngine::Transform* ownTransform;

    void Construct();
    void Start();
};

struct FloatingNumber : VorunEngine::MonoBehaviour
{
    VorunEngine::GameObject* textObject;
    Quillo::QLR_Text* richText;
    VorunEngine::TextMesh* meshText;
    VorunEngine::Transform* ownTransform;
    VorunEngine::Transform* textTransform;
    VorunEngine::Transform* cameraTransform;
    VorunEngine::Vector3 lastCameraPosition;
    VorunEngine::Quaternion lastCameraRotation;
    int32_t spawnKind;

    void Construct();
    void Awake();
    void Start();
    System::Collections::IEnumerator* StartRichCountdown();
    System::Collections::IEnumerator* StartMeshCountdown();
};

// One countdown of a floating number; `meshKind` tells which of its texts it sets.
struct FloatingCountdown : TextScriptRoutine
{
    FloatingNumber* owner;
    float stepTime;
    float startCount;
    float count;
    VorunEngine::Vector3 startPosition;
    VorunEngine::Color32 baseColour;
    float alpha;
    int32_t shownCount;
    float fadeTime;

  protected:
    bool Run(bool meshKind);
};
struct RichCountdown : FloatingCountdown
{
    bool MoveNext() { return Run(false); }
};
struct MeshCountdown : FloatingCountdown
{
    bool MoveNext() { return Run(true); }
};
} // namespace Managed::Demo
