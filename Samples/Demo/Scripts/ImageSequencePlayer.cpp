/*
 * Plays a sequence of textures at a fixed rate, advanced by Update. Frames arrive from a folder in
 * one call, from a list of names loaded over many updates, or from the caller. While a list loads,
 * Play is refused; EndListLoad lifts that, tells the listeners and may start playback. Each step
 * shows the frame at frameIndex and then moves the index on, so during playback the index names
 * the frame to be shown next.
 */
#include "Samples/Demo/Scripts/ImageSequencePlayer.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

namespace Managed::Demo
{
using VorunEngine::Texture2D;
using VorunEngine::AR::NotNull;
using VorunEngine::AR::ScriptText;

namespace
{
constexpr char kNoFramesError[] = "ImageSequencePlayer: no frames found in the folder";
constexpr char kNoAudioError[] = "ImageSequencePlayer: the audio source or clip is missing";
// The image is cleared on stop and unload for this target only.
constexpr int32_t kRawImageTarget = 2;

void LogSequenceError(const char* text)
{
    VorunEngine::Debug::LogError(reinterpret_cast<System::Object*>(ScriptText(text)));
}
} // namespace

void ImageSequencePlayer::Construct()
{
    // Both rates are used as divisors. The defaults give a frame time of 1 / 25 = 0.04 seconds and
    // an audio pitch of 25 / 25 = 1.
    framesPerSecond = 25.0f;
    loadOnStart = true;
    playAfterLoad = true;
    frameNames = Names::New();
    audioFramesPerSecond = 25.0f;
}

void ImageSequencePlayer::Start()
{
    if (!loadOnStart)
        return;
    if (useFrameList)
        BeginListLoad(frameNames, playAfterLoad);
    else
        LoadFolder(folder, playAfterLoad);
}

void ImageSequencePlayer::LoadFolder(TorvicString* path, bool play)
{
    auto* found = VorunEngine::Resources::ConvertObjects<Texture2D>(
        VorunEngine::Resources::LoadAll(path, VorunEngine::TypeOf<Texture2D>()));
    if (found == nullptr || TorvicArrayLength(found) == 0)
    {
        LogSequenceError(kNoFramesError);
        return;
    }
    // Replaced only once something was found, so a failed load leaves the old frames usable. The
    // first frame is shown at once, even if playback starts later or not at all.
    frames = found;
    frameIndex = 0;
    ApplyFrame();
    if (play)
        Play(startDelay);
}

void ImageSequencePlayer::BeginListLoad(Names* list, bool play)
{
    // An empty list returns before any state changes: the old frames stay and onLoaded is not
    // raised.
    if (NotNull(list)->get_Count() == 0)
        return;
    playAfterLoading = play;
    loading = true;
    loadedCount = 0;
    pendingNames = list;
    // Sized for the whole list up front, so each texture lands at the index of its name; slots
    // stay null until their request has finished.
    frames = System::Collections::Generic::TorvicNewArrayOf<Texture2D*>(list->get_Count());
}

void ImageSequencePlayer::SetFrames(TorvicArrayOf<Texture2D*>* given, bool play)
{
    // A null array keeps the present frames, so the call can also serve just to start playback.
    if (given != nullptr)
        frames = given;
    if (play)
        Play();
}

void ImageSequencePlayer::Play(float delay)
{
    if (loading)
        return;
    if (withAudio && (!VorunEngine::Object::op_Implicit(audioSource) || !VorunEngine::Object::op_Implicit(audioClip)))
        LogSequenceError(kNoAudioError);
    if (!playing)
    {
        frameIndex = 0;
        playing = true;
        // The timer starts one frame time ahead, less the delay, so the first step comes as soon
        // as the delay has passed. At 25 frames per second and a delay of 1 it starts at 0.04 - 1
        // = -0.96 and must climb above 0.04.
        frameTimer = 1.0f / framesPerSecond - delay;
    }
    else if (paused)
    {
        paused = false;
        playing = true;
        frameTimer = 1.0f / framesPerSecond - delay;
    }
    if (withAudio)
    {
        if (!VorunEngine::Object::op_Equality(NotNull(audioSource)->get_clip(), audioClip))
            audioSource->set_clip(audioClip);
        // The pitch makes the clip run at the speed of the frames: a clip made for 25 frames per
        // second and shown at 50 plays at pitch 2.
        audioSource->set_pitch(FramePitch());
        audioSource->PlayDelayed(delay);
    }
}

void ImageSequencePlayer::SetPaused(bool pause)
{
    paused = pause;
    playing = !pause;
    if (pause)
    {
        if (withAudio)
            NotNull(audioSource)->Pause();
        return;
    }
    // A full frame time is already on the timer, so the next update with any elapsed time steps at
    // once instead of waiting another frame.
    frameTimer = 1.0f / framesPerSecond;
    if (withAudio)
        NotNull(audioSource)->Play();
}

void ImageSequencePlayer::Stop()
{
    playing = false;
    paused = false;
    frameIndex = 0;
    if (withAudio)
        NotNull(audioSource)->Stop();
    // Comes after the index is reset, so the display returns to the first frame.
    ApplyFrame();
}

// Unlike the plain Stop, this does not go back to the first frame: the last picture stays, or is
// removed when clearImage is set and the target is the raw image.
void ImageSequencePlayer::Stop(bool clearImage)
{
    playing = false;
    frameIndex = 0;
    if (withAudio)
        NotNull(audioSource)->Stop();
    if (target == kRawImageTarget && clearImage)
        NotNull(image)->set_texture(nullptr);
}

void ImageSequencePlayer::Unload()
{
    // Has to come before the frames are dropped, because Stop still draws frame 0 from them. The
    // empty array put in their place gives a count of 0, at which Step does nothing.
    Stop();
    frames = System::Collections::Generic::TorvicNewArrayOf<Texture2D*>(0);
    if (target == kRawImageTarget)
        NotNull(image)->set_texture(nullptr);
}

int32_t ImageSequencePlayer::FrameCount() { return frames == nullptr ? 0 : TorvicArrayLength(frames); }

float ImageSequencePlayer::Progress()
{
    if (frames == nullptr)
        return 0.0f;
    // With five frames and an index of 2 this is 2 / 4 = 0.5.
    return static_cast<float>(frameIndex) / static_cast<float>(FrameCount() - 1);
}

void ImageSequencePlayer::Update()
{
    if (loading)
    {
        // Loading moves by at most one stage per update: start a request, collect it, or finish.
        // Three names therefore need at least seven updates, two for each name and one to end.
        if (loadedCount == NotNull(pendingNames)->get_Count())
        {
            EndListLoad();
            return;
        }
        if (pendingRequest == nullptr)
        {
            pendingRequest = VorunEngine::Resources::LoadAsync<Texture2D>(pendingNames->get_Item(loadedCount));
            return;
        }
        if (pendingRequest->get_isDone())
        {
            VorunEngine::Object* asset = pendingRequest->get_asset();
            const bool isTexture =
                asset != nullptr && torvic_class_is_assignable_from(TorvicClassOf<Texture2D>(), asset->klass);
            // An asset that is missing or of another type leaves null in its slot, so the later
            // frames keep their places and the count still reaches the end of the list.
            TorvicArrayAt(frames, loadedCount) = isTexture ? reinterpret_cast<Texture2D*>(asset) : nullptr;
            pendingRequest = nullptr;
            ++loadedCount;
        }
    }
    if (playing)
    {
        frameTimer += VorunEngine::Time::get_deltaTime();
        if (frameTimer > 1.0f / framesPerSecond)
        {
            // Starts again from zero, so a long update shows one frame and does not catch up on
            // the ones it missed.
            frameTimer = 0.0f;
            Step();
        }
    }
}

void ImageSequencePlayer::EndListLoad()
{
    // Cleared before the handlers and Play run, because Play returns at once while loading is set.
    // A handler can therefore start playback itself.
    loading = false;
    pendingRequest = nullptr;
    if (System::Action* handlers = onLoaded; handlers != nullptr)
        System::TorvicInvokeDelegate(handlers);
    if (playAfterLoading)
        Play(0.0f);
}

void ImageSequencePlayer::Step()
{
    if (!playing || FrameCount() == 0)
        return;
    // Draws before counting on. With three frames the steps show 0, 1 and 2, and the third also
    // wraps the index to 0. Without loop playback ends there and the last frame stays visible.
    ApplyFrame();
    if (withAudio)
        NotNull(audioSource)->set_pitch(FramePitch());
    if (++frameIndex < FrameCount())
        return;
    frameIndex = 0;
    if (!loop)
        playing = false;
    else if (withAudio)
    {
        // Restarting the clip at each wrap keeps sound and frames from drifting further apart with
        // every loop.
        audioSource->Stop();
        audioSource->Play();
    }
}

void ImageSequencePlayer::ApplyFrame()
{
    Texture2D* frame = TorvicArrayAt(NotNull(frames), frameIndex);
    if (target == 0)
    {
        if (VorunEngine::Object::op_Implicit(material))
            material->set_mainTexture(frame);
    }
    else if (target == 1)
        currentFrame = frame;
    else if (VorunEngine::Object::op_Implicit(image))
        image->set_texture(frame);
}

TORVIC_CLASS(kDemoScriptAssembly, ImageSequencePlayer, VorunEngine::MonoBehaviour, "Demo", "ImageSequencePlayer",
             kTorvicTypePublic)
{
    using T = ImageSequencePlayer;
    // Playback and loading progress is private and not serialized, so it is not saved with the
    // component's settings.
    constexpr uint16_t kState = kTorvicFieldPrivate | kTorvicFieldNotSerialized;
    Field("folder", &T::folder);
    Field("framesPerSecond", &T::framesPerSecond);
    Field("loadOnStart", &T::loadOnStart);
    Field("playAfterLoad", &T::playAfterLoad);
    Field("loop", &T::loop);
    Field("target", &T::target);
    Field("material", &T::material);
    Field("image", &T::image);
    Field("startDelay", &T::startDelay);
    Field("useFrameList", &T::useFrameList);
    Field("frameNames", &T::frameNames);
    Field("onLoaded", &T::onLoaded, kTorvicFieldPublic | kTorvicFieldNotSerialized);
    Field("frames", &T::frames);
    Field("currentFrame", &T::currentFrame);
    Field("frameIndex", &T::frameIndex, kState);
    Field("playing", &T::playing, kState);
    Field("paused", &T::paused, kState);
    Field("loading", &T::loading, kState);
    Field("playAfterLoading", &T::playAfterLoading, kState);
    Field("loadedCount", &T::loadedCount, kState);
    Field("pendingNames", &T::pendingNames, kState);
    Field("pendingRequest", &T::pendingRequest, kState);
    Field("withAudio", &T::withAudio);
    Field("audioSource", &T::audioSource);
    Field("audioClip", &T::audioClip);
    Field("audioFramesPerSecond", &T::audioFramesPerSecond);
    Field("frameTimer", &T::frameTimer, kState);
    Constructor<&T::Construct>();
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::LoadFolder>("LoadFolder");
    Method<&T::BeginListLoad>("BeginListLoad");
    Method<&T::LoadList>("LoadList");
    Method<&T::SetFrames>("SetFrames");
    // Play and Stop are overloaded, so the cast picks which one each registration means.
    Method<static_cast<void (T::*)()>(&T::Play)>("Play");
    Method<static_cast<void (T::*)(float)>(&T::Play)>("Play");
    Method<&T::SetPaused>("SetPaused");
    Method<static_cast<void (T::*)()>(&T::Stop)>("Stop");
    Method<static_cast<void (T::*)(bool)>(&T::Stop)>("Stop");
    Method<&T::Unload>("Unload");
    Method<&T::IsPlaying>("IsPlaying");
    Method<&T::IsPaused>("IsPaused");
    Method<&T::IsLoading>("IsLoading");
    Method<&T::LoadedCount>("LoadedCount");
    Method<&T::FrameIndex>("FrameIndex");
    Method<&T::FrameCount>("FrameCount");
    Method<&T::Progress>("Progress");
    Method<&T::CurrentFrame>("CurrentFrame");
    Method<&T::Update>("Update", kTorvicMethodPrivate);
}
} // namespace Managed::Demo
