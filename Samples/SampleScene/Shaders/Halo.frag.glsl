precision mediump float;
in lowp vec4 vs_COLOR0;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    float fade = clamp(1.0 - length(vs_TEXCOORD0 - vec2(0.5)) * 2.0, 0.0, 1.0);
    SV_Target0 = vs_COLOR0 * fade * fade;
}
