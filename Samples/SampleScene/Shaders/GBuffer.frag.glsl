precision mediump float;
uniform lowp vec4 _Color;
uniform lowp sampler2D _MainTex;
uniform mediump vec4 vorun_AmbientSky;
uniform mediump vec4 vorun_AmbientEquator;
uniform mediump vec4 vorun_AmbientGround;
in mediump vec3 vs_NORMAL;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
layout(location = 1) out mediump vec4 SV_Target1;
layout(location = 2) out mediump vec4 SV_Target2;
layout(location = 3) out mediump vec4 SV_Target3;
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
    SV_Target0 = vec4(albedo, 1.0);
    SV_Target1 = vec4(0.0);
    SV_Target2 = vec4(n * 0.5 + 0.5, 1.0);
#ifdef VORUN_HDR_ON
    SV_Target3 = vec4(albedo * ambient, 1.0);
#else
    SV_Target3 = vec4(exp2(-(albedo * ambient)), 1.0);
#endif
}
