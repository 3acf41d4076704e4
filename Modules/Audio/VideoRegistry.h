#pragma once
// The audio module's registry of video objects, which the module's video operations visit in
// the order the entries joined. Nothing of the audio system joins it; a video owner does, and
// leaves before it goes. Main thread.
#include <vector>

class Texture;

class VideoRegistryEntry
{
  public:
    virtual ~VideoRegistryEntry() = default;

    // The frame update: PrepareFrame, then PresentFrame with whether a frame is ready.
    virtual void PrepareFrame() = 0;
    virtual bool IsFrameReady() = 0;
    virtual void PresentFrame(bool ready) = 0;
    // The texture update of an entry with a texture.
    virtual Texture* GetTexture() const = 0;
    virtual void UpdateTexture() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;

    bool IsTextureUpdatePending() const { return m_TextureUpdatePending; }
    void SetTextureUpdatePending(bool pending) { m_TextureUpdatePending = pending; }

  private:
    bool m_TextureUpdatePending = false;
};

void AddVideoRegistryEntry(VideoRegistryEntry* entry);
void RemoveVideoRegistryEntry(VideoRegistryEntry* entry);
const std::vector<VideoRegistryEntry*>& GetVideoRegistryEntries();
