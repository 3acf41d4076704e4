#pragma once
// The materials UI elements draw with when they name none: the render pipeline's when it gives
// one, else a material made once from the built-in UI shader (the error shader when that is
// missing) and kept while it lives. Main thread.
class Material;

namespace UI
{
// "Default UI Material" on "UI/Default".
Material* GetDefaultCanvasMaterial();
// "ETC1 Supported UI Material" on "UI/DefaultETC1", for textures with a separate alpha texture.
Material* GetETC1SupportedCanvasMaterial();
} // namespace UI
