precision mediump float;
uniform lowp sampler2D _MainTex;
in lowp vec4 vs_COLOR0;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = 2.0 * vs_COLOR0 * texture(_MainTex, vs_TEXCOORD0);
}
