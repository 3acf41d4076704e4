#pragma once
// Demo.ImageSequencePlayer plays textures as a flip-book at a fixed rate onto a material's main
// texture (target 0), into `currentFrame` only (1) or into a UI raw image (any other target).
// Frames come from a resources folder at once or from a list of resource names, one asynchronous
// request at a time. With `withAudio` it plays a clip in step, at the pitch of the playback rate
// over the clip's own frame rate. Main thread.
#include "Managed/EngineApi/audio/AudioModuleClip.h"
#include "Managed/EngineApi/audio/AudioModuleSource.h"
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleResources.h"
#include "Managed/EngineApi/core/CoreModuleTextures.h"
#include "Managed/UI/UIRawImage.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::Demo
{
struct ImageSequencePlayer : VorunEngine::MonoBehaviour
{
    using Names = System::Collections::Generic::List<TorvicString*>;

    TorvicString* folder;
    float framesPerSecond;
    bool loadOnStart;
    bool playAfterLoad;
    bool loop;
    int32_t target;
    VorunEngine::Material* material;
    VorunEngine::UI::RawImage* image;
    float startDelay;
    bool useFrameList;
    Names* frameNames;
    System::Action* onLoaded;
    TorvicArrayOf<VorunEngine::Texture2D*>* frames;
    VorunEngine::Texture* currentFrame;
    int32_t frameIndex;
    bool playing;
    bool paused;
    bool loading;
    bool playAfterLoading;
    int32_t loadedCount;
    Names* pendingNames;
    VorunEngine::ResourceRequest* pendingRequest;
    bool withAudio;
    VorunEngine::AudioSource* audioSource;
    VorunEngine::AudioClip* audioClip;
    float audioFramesPerSecond;
    float frameTimer;

    void Construct();
    void Start();
    // Logs an error and keeps the frames when the folder holds no texture.
    void LoadFolder(TorvicString* path, bool play);
    void BeginListLoad(Names* list, bool play);
    void LoadList(bool play) { BeginListLoad(frameNames, play); }
    void SetFrames(TorvicArrayOf<VorunEngine::Texture2D*>* given, bool play);
    void Play() { Play(0.0f); }
    // Ignored while loading; the first frame change comes `delay` seconds after the frame time.
    void Play(float delay);
    void SetPaused(bool pause);
    void Stop();
    void Stop(bool clearImage);
    void Unload();
    bool IsPlaying() { return playing; }
    bool IsPaused() { return paused; }
    bool IsLoading() { return loading; }
    int32_t LoadedCount() { return loadedCount; }
    int32_t FrameIndex() { return frameIndex; }
    int32_t FrameCount();
    // frameIndex / (FrameCount - 1): 1 on the last frame, not finite for a single frame.
    float Progress();
    VorunEngine::Texture* CurrentFrame() { return currentFrame; }
    void Update();

  private:
    void EndListLoad();
    void Step();
    void ApplyFrame();
    float FramePitch() { return framesPerSecond / audioFramesPerSecond; }
};
} // namespace Managed::Demo
