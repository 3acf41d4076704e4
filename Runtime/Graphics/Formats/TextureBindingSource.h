#pragma once
// What the shader property sheet asks of a texture when one is assigned to a texture property.
// Texture (Texture.h) answers; the sheet sits below the texture classes. Main thread.
#include <cstdint>

class TextureBindingSource
{
  public:
    virtual ~TextureBindingSource();

    // The texture's own device id.
    int32_t GetInstanceTextureID() const { return m_TexID; }
    void SetInstanceTextureID(int32_t textureID) { m_TexID = textureID; }
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }

    // The id to bind; a texture may answer with a substitute.
    virtual int32_t GetTextureID() const { return m_TexID; }
    virtual int32_t GetGPUWidth() const = 0;
    virtual int32_t GetGPUHeight() const = 0;
    virtual int32_t GetDataWidth() const = 0;
    virtual int32_t GetDataHeight() const = 0;
    // 0 none, 2 2D, 3 3D, 4 cube map, 5 2D array, 6 cube map array.
    virtual int32_t GetDimension() const = 0;
    // 1 when the texture is bound as a multisampled texture.
    virtual int32_t GetBindMultisampled() const { return 0; }
    // A render texture whose sampled surface keeps no memory.
    virtual bool IsSampledSurfaceMemoryless() const { return false; }
    // A word of the render texture's creation settings; 0 for other textures.
    virtual int32_t GetTextureWord() const { return 0; }
    // How the colours are encoded (GetTextureDecodeValues) and whether they are linear data.
    virtual int32_t GetUsageMode() const { return 0; }
    virtual bool IsLinear() const { return false; }

  protected:
    void SetTexelSize(float x, float y)
    {
        m_TexelSizeX = x;
        m_TexelSizeY = y;
    }

  private:
    int32_t m_TexID = 0;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
};
