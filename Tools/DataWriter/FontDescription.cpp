/*
 * Turns a {"file": PATH} description into the serialized bytes of a Font object. The builder loads
 * the file through the caller's loader, reads its family name, fills a temporary Font with both
 * and serializes it. The family name doubles as the test that the data is a font. The caller's
 * bytes are replaced on success alone; a failure leaves them as they were and puts the reason in
 * error.
 */
#include "Tools/DataWriter/FontDescription.h"

#include "Modules/TextRendering/Text/Font.h"
#include "Modules/TextRendering/Text/FontFaces.h"
#include "Runtime/BaseClasses/Object.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <memory>

namespace
{
// Lets unique_ptr release the engine object with DestroySingleObject instead of delete.
struct FontDestroyer
{
    void operator()(TextRendering::Font* font) const { DestroySingleObject(font); }
};
} // namespace

bool BuildDescribedFont(const rapidjson::Value& description, const PayloadFileLoader& loadFile,
                        std::vector<uint8_t>& bytes, std::string& error)
{
    error.clear();
    // The member count is checked too, so an additional key is an error rather than silently
    // ignored.
    if (!description.IsObject() || !description.HasMember("file") || !description["file"].IsString() ||
        description.MemberCount() != 1)
    {
        error = "expected {\"file\": \"PATH\"}";
        return false;
    }
    const rapidjson::Value& path = description["file"];
    std::vector<uint8_t> file;
    std::string loadError;
    if (!loadFile(std::string(path.GetString(), path.GetStringLength()), file, loadError))
    {
        error = "file: " + loadError;
        return false;
    }
    const EngineString family =
        TextRendering::FamilyNameOfFontData(reinterpret_cast<const char*>(file.data()), file.size());
    if (family.empty())
    {
        error = "file: not a font file FreeType reads";
        return false;
    }
    std::unique_ptr<TextRendering::Font, FontDestroyer> font(static_cast<TextRendering::Font*>(Object::Produce(
        nullptr, TextRendering::Font::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
    if (font == nullptr)
    {
        error = "the Font class is not registered";
        return false;
    }
    // Reset comes first, so the values set below are not overwritten by it.
    font->Reset();
    TextRendering::FontCore& core = font->GetCore();
    core.m_ConvertCase = TextRendering::kDynamicFontConvertCase;
    core.m_FontNames.push_back(family);
    for (const uint8_t byte : file)
        core.m_FontData.push_back(static_cast<char>(byte));
    const InMemoryTransfer::Bytes written = SerializedFileWriter::WriteObjectData(*font);
    bytes.assign(written.begin(), written.end());
    return true;
}

void RegisterFontDescriptions(DataConverterRegistry& registry)
{
    registry.RegisterObjectBuilder("Font", "font", &BuildDescribedFont);
}
