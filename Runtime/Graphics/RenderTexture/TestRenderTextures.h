#pragma once
// Test-only: a render texture made as an object, loaded (awake state 4) and sized, kept in `made`
// for the fixture to destroy.
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"

#include <cstdint>
#include <vector>

inline RenderTexture& ProduceTestRenderTexture(std::vector<Object*>& made, int32_t width, int32_t height)
{
    Object* object = Object::Produce(nullptr, RenderTexture::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
    made.push_back(object);
    auto& texture = *static_cast<RenderTexture*>(object);
    texture.Reset();
    texture.OnCreatedOrLoaded(4);
    texture.SetWidth(width);
    texture.SetHeight(height);
    return texture;
}
