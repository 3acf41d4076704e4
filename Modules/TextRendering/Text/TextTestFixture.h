#pragma once
// Test-only: the object model with fonts, textures and materials registered once per test
// program, and a fixture that makes fonts and destroys what it made and the cached generations.
#include "Modules/TextRendering/Text/Font.h"
#include "Runtime/BaseClasses/ManualTimeSource.h"

#include <gtest/gtest.h>

#include <vector>

class TextTest : public testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    template <typename T> T& Produce()
    {
        Object* object = Object::Produce(T::GetClassType(), T::GetClassType(), 0, kMemFont, kCreateObjectDefault);
        m_Made.push_back(object->GetInstanceID());
        return *static_cast<T*>(object);
    }
    TextRendering::Font& MakeFont();
    // A static font of nominal size 10: ascent 8, descent -2, line spacing 12; the letters a to z
    // advance 6 with quads from 8 above to 2 below the baseline. Loaded when `load` is set.
    TextRendering::Font& MakeLetterFont(bool load = true);
    static TextRendering::CharacterInfo LetterRecord(char16_t c, float advance, float bearing);
    // Makes the font dynamic over the file of the system family (through fontconfig), embedded.
    static void EmbedSystemFace(TextRendering::Font& font, const char* family);

    ManualTimeSource m_Time;
    std::vector<InstanceID> m_Made;
};
