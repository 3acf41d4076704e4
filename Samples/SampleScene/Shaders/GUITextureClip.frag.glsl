precision mediump float;
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _GUIClipTexture;
in lowp vec4 vs_COLOR0;
in highp vec2 vs_TEXCOORD0;
in highp vec2 vs_TEXCOORD1;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    mediump vec4 color = texture(_MainTex, vs_TEXCOORD0) * vs_COLOR0;
    color.a *= texture(_GUIClipTexture, vs_TEXCOORD1).a;
    SV_Target0 = color;
}
