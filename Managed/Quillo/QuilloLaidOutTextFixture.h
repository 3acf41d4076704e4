#pragma once
// Test-only: texts whose layout records are written by hand as the layout loop leaves them, so the
// placement after layout can be checked on exact numbers: element k of a line is a 10-wide box at
// x = 10 k on the line's baseline, -100 per line, reaching 80 above and 20 below it; white space,
// zero-width spaces and line feeds are invisible. Each line record has width 170, no margin of its
// own, the text's alignment and the advance of its last visible element. The 3D and the UI text
// stand in a 200 x 100 rectangle centred on the origin, with a canvas and meshes of their own.
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_LineInfo.h"
#include "Managed/Quillo/QLR_MeshInfo.h"
#include "Managed/Quillo/QLR_TextElement.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_TextTagTestFixture.h"
#include "Managed/Quillo/QLR_WorldText.h"

#include <string>
#include <vector>

class LaidOutTextTest : public QuilloTagTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // Lays the lines out on text (line feeds belong to the line they end) and sizes one mesh
    // buffer per material for every element.
    void Lay(Managed::Quillo::QLR_Text* text, const std::vector<std::u16string>& lines, int32_t materials = 1);
    Managed::Quillo::QLR_CanvasText* CanvasText();
    Managed::Quillo::QLR_WorldText* WorldText();
    Managed::VorunEngine::Mesh* NewMesh();
    // Bottom-left, top-left, top-right, bottom-right of the 200 x 100 rectangle.
    static TorvicArrayOf<Managed::VorunEngine::Vector3>* Corners();

    static Managed::Quillo::QLR_CharacterInfo& Record(Managed::Quillo::QLR_Text* text, int32_t k)
    {
        return TorvicArrayAt(text->textInfo->characterInfo, k);
    }
    static Managed::Quillo::QLR_LineInfo& Line(Managed::Quillo::QLR_Text* text, int32_t l)
    {
        return TorvicArrayAt(text->textInfo->lineInfo, l);
    }
    static Managed::Quillo::QLR_MeshInfo& Buffers(Managed::Quillo::QLR_Text* text, int32_t m)
    {
        return TorvicArrayAt(text->textInfo->meshInfo, m);
    }
    // A text of the class on a new object of the rectangle's size, drawing the main font.
    template <class T> T* MakeText(const char* name);

    // The main font's underscore glyph (4 x 1 at (2, 1) of an 8 x 4 atlas) that decorations sample.
    Managed::Quillo::QLR_TextElement* m_Underscore = nullptr;
    std::vector<InstanceID> m_Meshes;
    std::vector<Managed::Quillo::QLR_Text*> m_Texts;
};
