uniform highp mat4 vorun_ObjectToWorld;
uniform highp mat4 vorun_MatrixVP;
uniform highp vec4 vorun_LightShadowBias;
uniform highp vec4 _WorldSpaceLightPos0;
in highp vec3 in_POSITION0;
#ifdef SHADOWS_CUBE
uniform highp vec4 _LightPositionRange;
out highp vec3 vs_FROMLIGHT;
#endif
void main()
{
    highp vec4 world = vorun_ObjectToWorld * vec4(in_POSITION0, 1.0);
#ifdef SHADOWS_CUBE
    highp vec4 clip = vorun_MatrixVP * world;
    vs_FROMLIGHT = world.xyz - _LightPositionRange.xyz;
#else
    highp float bias = vorun_LightShadowBias.x;
    if (_WorldSpaceLightPos0.w > 0.0)
    {
        highp vec3 ray = world.xyz - _WorldSpaceLightPos0.xyz;
        world.xyz += ray * (abs(bias) / max(length(ray), 1e-5));
        bias = 0.0;
    }
    highp vec4 clip = vorun_MatrixVP * world;
    clip.z = max(clip.z + bias * clip.w, -clip.w);
#endif
    gl_Position = clip;
}
