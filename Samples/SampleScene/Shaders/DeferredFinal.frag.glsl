precision mediump float;
uniform lowp sampler2D _LightBuffer;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4(-log2(max(texture(_LightBuffer, vs_TEXCOORD0).rgb, vec3(1.0 / 1024.0))), 1.0);
}
