#pragma once
// The realtime global-illumination runtime as the rest of the engine reaches it (GetIEnlighten,
// InterfaceSlots.h): null while no GI runtime is present. Main thread.
class Renderer;
struct ColorRGBAf;

class IEnlighten
{
  public:
    virtual ~IEnlighten() = default;
    // A renderer's changed emission colour; whether it was applied.
    virtual bool SetRendererEmissiveColour(Renderer& renderer, const ColorRGBAf& colour) = 0;
};
