#include "Runtime/Graphics/TextureBindingSource.h"

TextureBindingSource::~TextureBindingSource() = default;
