// Feeds arbitrary bytes to the GUI's style drawing and measuring. Input: 64 bytes of arguments
// (the rectangle, a point, the clip offset and four tint components as floats, the cursor index,
// the selection ends and a flags word as int32), a byte giving the text's length in UTF-16 units,
// those units, then the stored fields of one GUIStyle. Every drawing and measuring operation runs
// on a recording device with a letter font as the default font and a 4 x 4 texture as every
// background and the image. Checks: string indices stay inside the text and colours convert to
// bytes whatever the floats are.
#include "Fuzz/FuzzCheck.h"
#include "Modules/IMGUI/Module/GUIControls.h"
#include "Modules/IMGUI/Module/GUIDrawingTestSupport.h"
#include "Modules/IMGUI/Module/GUITextureDrawing.h"
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Modules/IMGUI/State/DisplayGUIState.h"
#include "Modules/TextRendering/Text/Font.h"
#include "Modules/TextRendering/Text/TextGenerationCache.h"
#include "Modules/TextRendering/TextRenderingModule.h"
#include "Runtime/BaseClasses/ManualTimeSource.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/TimeSource.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cstring>

namespace
{
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

struct Arguments
{
    float rect[4];
    float point[2];
    float clipOffset[2];
    float tint[4];
    int32_t index;
    int32_t first;
    int32_t last;
    uint32_t flags;
};
static_assert(sizeof(Arguments) == 64);

ScopedMainRecordingDevice* g_Device = nullptr;
ManualTimeSource g_Time;
GUISharedState g_Shared;
DisplayGUIState* g_State = nullptr;
Texture2D* g_Texture = nullptr;

bool Flag(uint32_t flags, int bit) { return (flags >> bit & 1u) != 0; }
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleCallback(&SwallowConsole);
    RuntimeInitialize();
    InitializeObjectModel(&RegisterGUIDrawingClasses);
    BuildBuiltinParamNameIndex();
    SetTimeSource(&g_Time);
    CreateGlobalShaderPassContext();
    g_Device = new ScopedMainRecordingDevice();
    (*g_Device)->SetLogging(false);
    InitializeBuiltinTextures();
    InitializeTextRenderingModule();
    g_State = new DisplayGUIState(0, g_Shared);
    g_Texture = static_cast<Texture2D*>(
        Object::Produce(Texture2D::GetClassType(), Texture2D::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    g_Texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0);
    GUIStyle::SetDefaultFont(MakeGUILetterFont(u' ', u'~').GetInstanceID());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < sizeof(Arguments) + 1)
        return 0;
    Arguments arguments;
    std::memcpy(&arguments, data, sizeof(arguments));
    size_t offset = sizeof(arguments);
    const size_t length = data[offset];
    ++offset;
    const size_t units = std::min<size_t>(length, (size - offset) / 2);
    std::u16string text(units, u'\0');
    std::memcpy(text.data(), data + offset, units * 2);
    offset += units * 2;
    GUIStyle style;
    InMemoryTransfer::ReadStream(InMemoryTransfer::Bytes(data + offset, data + size), style);
    // Textures that resolve where the stored style names any.
    for (GUIStyleState& state : style.m_States)
        state.background = state.background != 0 ? g_Texture->GetInstanceID() : 0;
    style.m_Font = 0;
    style.clipOffset = Vector2f(arguments.clipOffset[0], arguments.clipOffset[1]);

    // The content refers to the input's characters as it does to a managed string's.
    const struct
    {
        const char16_t* chars;
        int32_t length;
    } characters{text.data(), static_cast<int32_t>(text.size())};
    GUIContent content;
    content.text.AssignFromScriptingString(&characters);
    content.image = Flag(arguments.flags, 0) ? g_Texture->GetInstanceID() : 0;
    const Rectf rect(arguments.rect[0], arguments.rect[1], arguments.rect[2], arguments.rect[3]);
    const Vector2f point(arguments.point[0], arguments.point[1]);
    const ColorRGBAf tint(arguments.tint[0], arguments.tint[1], arguments.tint[2], arguments.tint[3]);
    DisplayGUIState& state = *g_State;
    state.enabled = Flag(arguments.flags, 1) ? 0 : 1;
    state.color = tint;
    state.event.mousePosition = point;
    state.clip.BeginOnGUI(state.event);
    g_Shared.hotControl = static_cast<int32_t>(arguments.flags >> 8 & 3u);
    state.SetKeyboardControl(static_cast<int32_t>(arguments.flags >> 10 & 3u));

    style.Draw(state, rect, content, Flag(arguments.flags, 2), Flag(arguments.flags, 3), Flag(arguments.flags, 4),
               Flag(arguments.flags, 5));
    style.DrawWithControlID(state, rect, content, 1, Flag(arguments.flags, 4));
    style.DrawWithTextSelection(state, rect, content, Flag(arguments.flags, 2), Flag(arguments.flags, 3),
                                Flag(arguments.flags, 4), true, Flag(arguments.flags, 6), arguments.first,
                                arguments.last, tint, tint);
    style.DrawCursor(state, rect, content, arguments.index, tint);
    style.GetCursorPixelPosition(state, rect, content, arguments.index);
    const int32_t index = style.GetCursorStringIndex(state, rect, content, point);
    FUZZ_CHECK(index >= 0 && index <= static_cast<int32_t>(text.size()));
    style.CalcSize(state, content);
    style.CalcSizeWithConstraints(state, content, point);
    style.CalcHeight(state, content, arguments.rect[2]);
    float minWidth = 0.0f;
    float maxWidth = 0.0f;
    style.CalcMinMaxWidth(state, content, minWidth, maxWidth);
    const ColorRGBA32 bytes = GUIColorToBytes(tint);
    FUZZ_CHECK(tint.a == tint.a || bytes.a == 0);

    state.clip.EndOnGUI(state.event);
    state.mouseTooltip = UTF16String();
    state.keyboardTooltip = UTF16String();
    // A frame per input: the chunks go.
    (*g_Device)->GetRecordingDynamicVBO().drawn.clear();
    (*g_Device)->GetRecordingDynamicVBO().NewFrame(0);
    TextRendering::FlushCachedText();
    return 0;
}
