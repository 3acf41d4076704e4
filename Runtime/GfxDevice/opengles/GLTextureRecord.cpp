/*
 * Makes, finds, replaces and frees texture records, which the TextureIdMap holds as plain integers
 * cast from pointers. Lookups answer null for an invalid id or a missing map, and insertion then
 * does nothing. The map does not free the records itself, so taking one out and deleting it are
 * separate steps.
 */
#include "Runtime/GfxDevice/opengles/GLTextureRecord.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

GLenum GetGLTextureTargetOfDimension(int32_t dimension)
{
    switch (dimension)
    {
    case 2: return GL_TEXTURE_2D;
    case 3: return GL_TEXTURE_3D;
    case 4: return GL_TEXTURE_CUBE_MAP;
    case 5: return GL_TEXTURE_2D_ARRAY;
    case 6: return GL_TEXTURE_CUBE_MAP_ARRAY;
    default: return 0;
    }
}

GLTextureRecord* NewGLTextureRecord() { return VORUN_NEW(GLTextureRecord, kMemGfxDevice)(); }

void DeleteGLTextureRecord(GLTextureRecord* record)
{
    if (record != nullptr)
        VORUN_DELETE(record, kMemGfxDevice);
}

GLTextureRecord* FindGLTextureRecord(TextureID texture)
{
    TextureIdMap* map = GetTextureIdMap();
    if (map == nullptr || !texture.IsValid())
        return nullptr;
    return reinterpret_cast<GLTextureRecord*>(map->Find(texture));
}

GLTextureRecord* FindOrCreateGLTextureRecord(TextureID texture)
{
    TextureIdMap* map = GetTextureIdMap();
    if (map == nullptr || !texture.IsValid())
        return nullptr;
    intptr_t& slot =
        map->Get(texture, [](const TextureID&) { return reinterpret_cast<intptr_t>(NewGLTextureRecord()); });
    return reinterpret_cast<GLTextureRecord*>(slot);
}

void InsertGLTextureRecord(TextureID texture, GLTextureRecord* record)
{
    // A record already stored under the id is not freed here, so the caller has to fetch it before
    // the call and delete it afterwards.
    if (TextureIdMap* map = GetTextureIdMap(); map != nullptr && texture.IsValid())
        map->Update(texture, reinterpret_cast<intptr_t>(record));
}

void RemoveGLTextureRecord(TextureID texture)
{
    GLTextureRecord* record = FindGLTextureRecord(texture);
    if (record == nullptr)
        return;
    // Unmapped first, so that a lookup starting later cannot return the freed record.
    TextureIdMap::RemoveTexture(GetTextureIdMap(), texture);
    DeleteGLTextureRecord(record);
}
