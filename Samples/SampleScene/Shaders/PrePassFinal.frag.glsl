precision mediump float;
uniform lowp vec4 _Color;
uniform lowp sampler2D _MainTex;
uniform mediump sampler2D _LightBuffer;
uniform highp vec4 _ScreenParams;
uniform mediump vec4 vorun_AmbientSky;
uniform mediump vec4 vorun_AmbientEquator;
uniform mediump vec4 vorun_AmbientGround;
in mediump vec3 vs_NORMAL;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
#ifdef TEXTURED
    mediump vec3 albedo = texture(_MainTex, vs_TEXCOORD0).rgb * _Color.rgb;
#else
    mediump vec3 albedo = _Color.rgb;
#endif
    mediump vec3 n = normalize(vs_NORMAL);
    mediump vec3 ambient = n.y >= 0.0 ? mix(vorun_AmbientEquator.rgb, vorun_AmbientSky.rgb, n.y)
                                      : mix(vorun_AmbientEquator.rgb, vorun_AmbientGround.rgb, -n.y);
    mediump vec3 encoded = texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;
#ifdef VORUN_HDR_ON
    mediump vec3 light = encoded;
#else
    mediump vec3 light = -log2(max(encoded, vec3(1.0 / 1024.0)));
#endif
    SV_Target0 = vec4(albedo * (ambient + light), 1.0);
}
