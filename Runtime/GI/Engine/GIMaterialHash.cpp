/*
 * Builds 128-bit change hashes by chaining SpookyHash calls. Each step uses the two running words
 * as its seeds and overwrites them with the result, so a chain depends on the order of its steps.
 * A material is hashed in two levels: a record for each saved property, then the sorted records
 * followed by the material-wide and project-wide inputs. Matrices and vectors are turned into
 * integers first, so that differences within one step do not count.
 */
#include "Runtime/GI/Engine/GIMaterialHash.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Utilities/SpookyHash.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using HashWords = std::array<uint64_t, 2>;

void HashInto(HashWords& hash, const void* bytes, size_t size) { SpookyHash::Hash128(bytes, size, &hash[0], &hash[1]); }

template <class T> void HashValue(HashWords& hash, const T& value) { HashInto(hash, &value, sizeof(value)); }

void HashName(HashWords& hash, int32_t nameIndex)
{
    // The text of the name is hashed and not its index, so the hash does not depend on which
    // number the name was given.
    FastPropertyName name;
    name.index = nameIndex;
    const char* text = name.GetName();
    HashInto(hash, text, std::strlen(text));
}

Hash128 ToHash(const HashWords& words)
{
    Hash128 hash;
    std::memcpy(hash.bytes, words.data(), sizeof(hash.bytes));
    return hash;
}

HashWords ToWords(const Hash128& hash)
{
    HashWords words;
    std::memcpy(words.data(), hash.bytes, sizeof(words));
    return words;
}

const Texture* ResolveTexture(InstanceID id)
{
    Object* object = id != kInstanceIDNone ? ResolvePPtr(id) : nullptr;
    // An object of another type counts as no texture, which is what makes the static cast valid.
    return object != nullptr && object->Is(Texture::GetClassType()) ? static_cast<const Texture*>(object) : nullptr;
}

template <size_t N> Hash128 HashQuantised(const float* values)
{
    int32_t quantised[N];
    // For example 1.2344 gives 1234.9 and is stored as 1234, while 1.2346 gives 1235.1 and is
    // stored as 1235.
    for (size_t i = 0; i < N; ++i)
        quantised[i] = SaturatingTruncate(values[i] * 1000.0f + 0.5f);
    HashWords hash{0, 0};
    HashInto(hash, quantised, sizeof(quantised));
    return ToHash(hash);
}
} // namespace

Hash128 HashMaterialForGI(const Material* material)
{
    if (material == nullptr)
        return Hash128();
    const VorunPropertySheet& saved = material->GetSavedProperties();
    std::vector<HashWords> records;
    for (const auto& [name, env] : saved.m_TexEnvs)
    {
        HashWords record{0, 0};
        HashName(record, name);
        HashValue(record, env.m_Scale);
        HashValue(record, env.m_Offset);
        if (const Texture* texture = ResolveTexture(env.m_Texture))
        {
            const GLTextureSettings& settings = texture->GetSettings();
            // Copied into a plain array so that exactly these four modes are hashed and not the
            // whole settings struct. A slot whose texture does not resolve hashes just its name,
            // scale and offset.
            const int32_t modes[4] = {settings.m_WrapU, settings.m_WrapV, settings.m_WrapW, settings.m_FilterMode};
            HashValue(record, modes);
        }
        records.push_back(record);
    }
    for (const auto& [name, value] : saved.m_Floats)
    {
        HashWords record{0, 0};
        HashName(record, name);
        HashValue(record, value);
        records.push_back(record);
    }
    for (const auto& [name, colour] : saved.m_Colors)
    {
        HashWords record{0, 0};
        HashName(record, name);
        HashValue(record, colour);
        records.push_back(record);
    }
    // Sorted, so that the order the properties were saved in does not count.
    std::sort(records.begin(), records.end());
    HashWords hash{0, 0};
    for (const HashWords& record : records)
        HashValue(hash, record);
    HashValue(hash, material->GetLightmapFlags());
    const EngineString& keywords = material->GetShaderKeywordsString();
    HashInto(hash, keywords.c_str(), keywords.size());
    HashValue(hash, GetActiveColorSpace());
    const LightmapSettings* lightmaps = GetLightmapSettings();
    // Missing settings count as a boost of 1, the same fallback the meta pass uses when it
    // renders.
    HashValue(hash, lightmaps != nullptr ? lightmaps->GetGISettings().m_AlbedoBoost : 1.0f);
    return ToHash(hash);
}

Hash128 HashMatrix(const Matrix4x4f& matrix) { return HashQuantised<16>(matrix.m_Data); }

Hash128 HashVector3(const float (&values)[3]) { return HashQuantised<3>(values); }

Hash128 CombineHashes(const Hash128& seed, const Hash128& a, const Hash128& b)
{
    // The seed only sets the starting words and is not hashed as data.
    HashWords hash = ToWords(seed);
    HashValue(hash, ToWords(a));
    HashValue(hash, ToWords(b));
    return ToHash(hash);
}
