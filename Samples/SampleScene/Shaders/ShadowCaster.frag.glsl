precision highp float;
#ifdef SHADOWS_CUBE
uniform highp vec4 _LightPositionRange;
uniform highp vec4 vorun_LightShadowBias;
in highp vec3 vs_FROMLIGHT;
#endif
layout(location = 0) out highp vec4 SV_Target0;
void main()
{
#ifdef SHADOWS_CUBE
    SV_Target0 = vec4(length(vs_FROMLIGHT) * _LightPositionRange.w + vorun_LightShadowBias.x);
#else
    SV_Target0 = vec4(0.0);
#endif
}
