precision mediump float;
uniform lowp vec4 _Color;
uniform lowp sampler2D _MainTex;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
in highp vec3 vs_WORLDPOS;
in mediump vec3 vs_NORMAL;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
mediump vec3 Albedo()
{
#ifdef TEXTURED
    return texture(_MainTex, vs_TEXCOORD0).rgb * _Color.rgb;
#else
    return _Color.rgb;
#endif
}
in highp vec4 vs_SCREENPOS;
