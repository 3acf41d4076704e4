uniform mediump vec4 vorun_AmbientSky;
uniform mediump vec4 vorun_AmbientEquator;
uniform mediump vec4 vorun_AmbientGround;
#ifdef VERTEXLIGHT_ON
in mediump vec3 vs_VERTEXLIGHT;
#endif
void main()
{
    mediump vec3 n = normalize(vs_NORMAL);
    mediump vec3 ambient = n.y >= 0.0 ? mix(vorun_AmbientEquator.rgb, vorun_AmbientSky.rgb, n.y)
                                      : mix(vorun_AmbientEquator.rgb, vorun_AmbientGround.rgb, -n.y);
    mediump vec3 light = ambient + _LightColor0.rgb * (max(0.0, dot(n, _WorldSpaceLightPos0.xyz)) * Shadow());
#ifdef VERTEXLIGHT_ON
    light += vs_VERTEXLIGHT;
#endif
    SV_Target0 = vec4(Albedo() * light, 1.0);
}
