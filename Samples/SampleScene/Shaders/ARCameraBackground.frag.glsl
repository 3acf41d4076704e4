precision mediump float;
uniform lowp sampler2D _textureY;
uniform lowp sampler2D _textureCbCr;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    // Full-range BT.601.
    highp float y = texture(_textureY, vs_TEXCOORD0).r;
    highp vec2 cbcr = texture(_textureCbCr, vs_TEXCOORD0).rg - vec2(0.5);
    highp vec3 rgb = vec3(y + 1.402 * cbcr.y, y - 0.344136 * cbcr.x - 0.714136 * cbcr.y, y + 1.772 * cbcr.x);
    SV_Target0 = vec4(clamp(rgb, 0.0, 1.0), 1.0);
}
