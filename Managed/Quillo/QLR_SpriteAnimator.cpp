/*
 * Plays sprite animations inside a text by rewriting the four vertices of one character.
 * DoSpriteAnimation starts one coroutine per character index and notes the index in a map, so a
 * second request for it is ignored until StopAllAnimations empties the map. The coroutine is a
 * hand-written state machine: each MoveNext call does one step and stores where to go on. Its
 * first step only waits, the second captures the character and mesh data, and later steps draw a
 * frame whenever enough time has passed.
 */
#include "Managed/Quillo/QLR_SpriteAnimator.h"

#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/Quillo/QLR_FaceInfo.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_Sprite.h"
#include "Managed/Quillo/QLR_SpriteAsset.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/Quillo/QuilloNew.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenericInterfaces.h"

#include <cmath>

namespace Managed::Quillo
{
using VorunEngine::Vector2;
using VorunEngine::Vector3;

// The routine cannot be rewound; a new run needs a new object from AnimateSprite.
void QLR_SpriteAnimationRoutine::Reset() { TorvicThrow(TorvicClassOf<System::NotSupportedException>(), nullptr); }

bool QLR_SpriteAnimationRoutine::MoveNext()
{
    // State 0 is a fresh routine, 1 the setup after the first wait, and 2 the repeating step. It
    // is set to -1 during the step, so a step that returns false or throws leaves the routine
    // finished, and later calls return false.
    const int32_t s = state;
    state = -1;
    current = nullptr;
    if (s == 0)
    {
        if (VorunEngine::Object::op_Equality(animator->m_TextComponent, nullptr))
            return false;
        // Waits one step before the text's character and mesh data are read in state 1.
        state = 1;
        return true;
    }
    if (s == 1)
    {
        currentFrame = start;
        const int32_t count = spriteAsset->m_SpriteList->get_Count();
        // The last frame is limited to the sprite list: with 5 sprites an end of 9 becomes 4.
        if (end >= count)
            end = count - 1;
        QLR_TextInfo* textInfo = animator->m_TextComponent->textInfo;
        // The character and mesh records are taken once, here. Later steps keep using these
        // indices and arrays, even if the text has since replaced its records.
        charInfo = TorvicArrayAt(textInfo->characterInfo, currentCharacter);
        materialIndex = charInfo.materialReferenceIndex;
        vertexIndex = charInfo.vertexIndex;
        meshInfo = TorvicArrayAt(textInfo->meshInfo, materialIndex);
        elapsedTime = 0.0f;
        // A frame rate of 0 gives an infinite frame time: the sprite never changes. The magnitude is
        // taken as a float, which also holds that of the smallest int32.
        targetTime = 1.0f / std::fabs(static_cast<float>(framerate));
    }
    else if (s != 2)
        return false;
    // Elapsed time starts at 0, so the first frame appears only after a full frame time. At 10
    // frames a second and steps of 0.04 s the checks see 0, 0.04, 0.08 and 0.12, and the fourth
    // one draws. The surplus 0.02 is dropped, and one step never draws more than one frame.
    if (elapsedTime > targetTime)
    {
        elapsedTime = 0.0f;
        // Drawing comes before advancing, so the start frame is the first one shown.
        ShowFrame();
        AdvanceFrame();
    }
    elapsedTime += VorunEngine::Time::get_deltaTime();
    state = 2;
    return true;
}

void QLR_SpriteAnimationRoutine::ShowFrame()
{
    QLR_Sprite* sprite = spriteAsset->m_SpriteList->get_Item(currentFrame);
    // Scales the sprite so that its drawn height is the font's ascender times both scales,
    // whatever its own height. With an ascender of 80, a height of 40, a sprite scale of 1 and a
    // character scale of 0.5, the factor is 80 / 40 x 1 x 0.5 = 1.
    const float s = charInfo.fontAsset->get_faceInfo()->ascender / sprite->height * sprite->scale * charInfo.scale;
    const Vector2 o{charInfo.origin, charInfo.baseLine};
    // The vertical offset gives the top edge above the baseline, so the height is subtracted for
    // the bottom. At factor 1, an offset of 30 and a height of 40 reach from 30 above to 10 below.
    const Vector3 bottomLeft{o.x + s * sprite->xOffset, o.y + s * (sprite->yOffset - sprite->height), 0.0f};
    const Vector3 topLeft{bottomLeft.x, o.y + s * sprite->yOffset, 0.0f};
    const Vector3 topRight{o.x + s * (sprite->xOffset + sprite->width), topLeft.y, 0.0f};
    const Vector3 bottomRight{topRight.x, bottomLeft.y, 0.0f};
    const Vector3 corners[] = {bottomLeft, topLeft, topRight, bottomRight};

    VorunEngine::Texture* sheet = spriteAsset->m_SpriteSheet;
    const float w = static_cast<float>(TorvicCallVirtual<&VorunEngine::Texture::get_width>(sheet));
    const float h = static_cast<float>(TorvicCallVirtual<&VorunEngine::Texture::get_height>(sheet));
    // Turns the sheet rectangle from pixels into fractions of the texture: x 128 and width 64 on a
    // sheet 512 wide give 0.25 to 0.375.
    const float left = sprite->x / w;
    const float right = (sprite->x + sprite->width) / w;
    const float bottom = sprite->y / h;
    const float top = (sprite->y + sprite->height) / h;
    // The order must match that of corners, since both are written with the same index k;
    // otherwise the image would be turned or mirrored.
    const Vector2 coordinates[] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}};

    for (int32_t k = 0; k < 4; ++k)
    {
        TorvicArrayAt(meshInfo.vertices, vertexIndex + k) = corners[k];
        TorvicArrayAt(meshInfo.uvs0, vertexIndex + k) = coordinates[k];
    }
    // The arrays go to the mesh whole, but only this character's four entries were changed. The
    // text component then uploads the mesh under the material index it was taken from.
    meshInfo.mesh->SetVertices(meshInfo.vertices);
    meshInfo.mesh->set_uv(meshInfo.uvs0);
    TorvicCallVirtual<&QLR_Text::UploadGeometry>(animator->m_TextComponent, meshInfo.mesh, materialIndex);
}

void QLR_SpriteAnimationRoutine::AdvanceFrame()
{
    // Forward play wraps from end to start. A negative rate runs backward but still begins at
    // start: with start 2 and end 4 it shows 2, 4, 3, 2. A rate of 0 does not get this far, as its
    // frame time is infinite.
    if (framerate > 0)
        currentFrame = currentFrame < end ? currentFrame + 1 : start;
    else
        currentFrame = currentFrame > start ? currentFrame - 1 : end;
}

void QLR_SpriteAnimator::Construct()
{
    m_Animations = Animations::New();
    VorunEngine::MonoBehaviour::Construct();
}

void QLR_SpriteAnimator::Awake() { m_TextComponent = GetComponent<QLR_Text>(); }

void QLR_SpriteAnimator::StopAllAnimations()
{
    StopAllCoroutines();
    // The map must be emptied along with the coroutines, or DoSpriteAnimation would go on refusing
    // the characters that were animated before.
    m_Animations->Clear();
}

void QLR_SpriteAnimator::DoSpriteAnimation(int32_t currentCharacter, QLR_SpriteAsset* spriteAsset, int32_t start,
                                           int32_t end, int32_t framerate)
{
    // The character index alone decides, so a request with another sprite asset, range or rate is
    // also ignored while the entry exists.
    if (m_Animations->ContainsKey(currentCharacter))
        return;
    StartCoroutine(AnimateSprite(currentCharacter, spriteAsset, start, end, framerate));
    m_Animations->Add(currentCharacter, true);
}

System::Collections::IEnumerator* QLR_SpriteAnimator::AnimateSprite(int32_t currentCharacter,
                                                                    QLR_SpriteAsset* spriteAsset, int32_t start,
                                                                    int32_t end, int32_t framerate)
{
    // Only prepares the routine; none of its steps run until MoveNext is called. The state is not
    // set here, and MoveNext relies on a new object starting at 0.
    auto* routine =
        reinterpret_cast<QLR_SpriteAnimationRoutine*>(torvic_object_new(TorvicClassOf<QLR_SpriteAnimationRoutine>()));
    if (routine == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    routine->currentCharacter = currentCharacter;
    routine->spriteAsset = spriteAsset;
    routine->start = start;
    routine->end = end;
    routine->framerate = framerate;
    routine->animator = this;
    return reinterpret_cast<System::Collections::IEnumerator*>(routine);
}

// The interfaces declared here are what allow AnimateSprite to hand the routine out as an
// IEnumerator, and the four virtual methods carry them out.
TORVIC_CLASS(kQuilloAssembly, QLR_SpriteAnimationRoutine, System::Object, "", "AnimateSpriteRoutine",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<QLR_SpriteAnimator>();
    Implements<System::Collections::Generic::IEnumerator_1>();
    Implements<System::Collections::IEnumerator>();
    Implements<System::IDisposable>();
    Field("currentFrame", &QLR_SpriteAnimationRoutine::currentFrame, kTorvicFieldPrivate);
    Field("start", &QLR_SpriteAnimationRoutine::start, kTorvicFieldPrivate);
    Field("end", &QLR_SpriteAnimationRoutine::end, kTorvicFieldPrivate);
    Field("spriteAsset", &QLR_SpriteAnimationRoutine::spriteAsset, kTorvicFieldPrivate);
    Field("currentCharacter", &QLR_SpriteAnimationRoutine::currentCharacter, kTorvicFieldPrivate);
    Field("charInfo", &QLR_SpriteAnimationRoutine::charInfo, kTorvicFieldPrivate);
    Field("materialIndex", &QLR_SpriteAnimationRoutine::materialIndex, kTorvicFieldPrivate);
    Field("vertexIndex", &QLR_SpriteAnimationRoutine::vertexIndex, kTorvicFieldPrivate);
    Field("meshInfo", &QLR_SpriteAnimationRoutine::meshInfo, kTorvicFieldPrivate);
    Field("elapsedTime", &QLR_SpriteAnimationRoutine::elapsedTime, kTorvicFieldPrivate);
    Field("targetTime", &QLR_SpriteAnimationRoutine::targetTime, kTorvicFieldPrivate);
    Field("framerate", &QLR_SpriteAnimationRoutine::framerate, kTorvicFieldPrivate);
    Field("animator", &QLR_SpriteAnimationRoutine::animator, kTorvicFieldPrivate);
    Field("current", &QLR_SpriteAnimationRoutine::current, kTorvicFieldPrivate);
    Field("state", &QLR_SpriteAnimationRoutine::state, kTorvicFieldPrivate);
    Virtual<&QLR_SpriteAnimationRoutine::MoveNext>("MoveNext");
    Virtual<&QLR_SpriteAnimationRoutine::get_Current>("get_Current");
    Virtual<&QLR_SpriteAnimationRoutine::Dispose>("Dispose");
    Virtual<&QLR_SpriteAnimationRoutine::Reset>("Reset");
}

TORVIC_CLASS(kQuilloAssembly, QLR_SpriteAnimator, VorunEngine::MonoBehaviour, "Quillo", "QLR_SpriteAnimator",
             kQuilloClass)
{
    Field("m_Animations", &QLR_SpriteAnimator::m_Animations, kTorvicFieldPrivate);
    Field("m_TextComponent", &QLR_SpriteAnimator::m_TextComponent, kTorvicFieldPrivate);
    Constructor<&QLR_SpriteAnimator::Construct>();
    Virtual<&QLR_SpriteAnimator::Awake>("Awake", kTorvicMethodFamily);
    Method<&QLR_SpriteAnimator::StopAllAnimations>("StopAllAnimations");
    Method<&QLR_SpriteAnimator::DoSpriteAnimation>("DoSpriteAnimation");
    // Registered as private, so scripts are meant to start animations through DoSpriteAnimation,
    // which keeps the map in step.
    Method<&QLR_SpriteAnimator::AnimateSprite>("AnimateSprite", kTorvicMethodPrivate);
}
} // namespace Managed::Quillo
