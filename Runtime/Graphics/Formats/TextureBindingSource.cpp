/*
 * Gives the interface's virtual destructor its out-of-line definition in one place.
 */
#include "Runtime/Graphics/Formats/TextureBindingSource.h"

TextureBindingSource::~TextureBindingSource() = default;
