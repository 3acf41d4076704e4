#pragma once
// Test-only (the image tests and the image geometry fuzz target): one input of the fuzz target, a
// fixed record read in host byte order (a shorter input reads as zeros after its end), and how it
// is applied to an image, its sprite's stored fields and its shadow and outline.
#include "Managed/UI/UIImage.h"
#include "Managed/UI/UIOutline.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

struct ImageGeometryInput
{
    enum Flags : uint8_t
    {
        // The fields are written as a load writes them, then repaired as after a load; else set
        // through the properties.
        kLoaded = 1,
        kHasSprite = 2,
        kKeepAspect = 4,
        kDrawCenter = 8,
        kClockwise = 16,
        kScaleByGraphicAlpha = 32,
        kRepeatingTexture = 64,
    };
    uint8_t flags;
    // The sprite's texture is (textureWidth % 64 + 1) x (textureHeight % 64 + 1) texels.
    uint8_t textureWidth;
    uint8_t textureHeight;
    uint8_t unused;
    int32_t kind;
    int32_t fillKind;
    int32_t fillStart;
    float fillFraction;
    float spriteRect[4];
    // Left, bottom, right, top.
    float border[4];
    // The packed part of the texture and its offset in the sprite rectangle (the padding).
    float textureRect[4];
    float textureRectOffset[2];
    float pixelsPerUnit;
    float rectSize[2];
    // In whole units, so the effects' own clamps see finite offsets.
    int16_t shadowOffset[2];
    int16_t outlineOffset[2];

    int32_t TextureWidth() const { return textureWidth % 64 + 1; }
    int32_t TextureHeight() const { return textureHeight % 64 + 1; }

    static ImageGeometryInput Read(const uint8_t* data, size_t size)
    {
        ImageGeometryInput input{};
        std::memcpy(&input, data, std::min(size, sizeof(input)));
        return input;
    }
    void WriteSeed(const char* folder, const std::string& name) const
    {
        std::ofstream(std::string(folder) + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(this), sizeof(*this));
    }

    void ApplyTo(Managed::VorunEngine::UI::Image& image) const
    {
        namespace UI = Managed::VorunEngine::UI;
        if (flags & kLoaded)
        {
            image.m_Kind = static_cast<UI::ImageKind>(kind);
            image.m_FillKind = static_cast<UI::FillKind>(fillKind);
            image.m_FillStart = fillStart;
            image.m_FillFraction = fillFraction;
            image.m_KeepAspect = (flags & kKeepAspect) != 0;
            image.m_DrawCenter = (flags & kDrawCenter) != 0;
            image.m_Clockwise = (flags & kClockwise) != 0;
            image.OnAfterDeserialize();
            image.MarkAllDirty();
            return;
        }
        image.set_kind(static_cast<UI::ImageKind>(kind));
        image.set_fillKind(static_cast<UI::FillKind>(fillKind));
        image.set_fillStart(fillStart);
        image.set_fillFraction(fillFraction);
        image.set_keepAspect((flags & kKeepAspect) != 0);
        image.set_drawCenter((flags & kDrawCenter) != 0);
        image.set_clockwise((flags & kClockwise) != 0);
    }
    void ApplyTo(Managed::VorunEngine::UI::Shadow& shadow, Managed::VorunEngine::UI::Outline& outline) const
    {
        shadow.set_shadowOffset({static_cast<float>(shadowOffset[0]), static_cast<float>(shadowOffset[1])});
        outline.set_shadowOffset({static_cast<float>(outlineOffset[0]), static_cast<float>(outlineOffset[1])});
        shadow.set_scaleByGraphicAlpha((flags & kScaleByGraphicAlpha) != 0);
    }
};
