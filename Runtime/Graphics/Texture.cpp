/*
 * Defines the Texture destructor out of line with its default behaviour.
 */
#include "Runtime/Graphics/Texture.h"

Texture::~Texture() = default;
