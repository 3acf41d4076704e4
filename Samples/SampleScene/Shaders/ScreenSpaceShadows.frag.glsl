precision highp float;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 vorun_CameraToWorld;
uniform highp mat4 vorun_WorldToShadow0;
uniform highp mat4 vorun_WorldToShadow1;
uniform highp mat4 vorun_WorldToShadow2;
uniform highp mat4 vorun_WorldToShadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform mediump vec4 _LightShadowData;
in highp vec2 vs_TEXCOORD0;
in highp vec3 vs_RAY;
layout(location = 0) out mediump vec4 SV_Target0;
highp vec3 ShadowCoord(highp vec4 world, highp float viewDepth)
{
#ifdef SHADOWS_SINGLE_CASCADE
    highp vec4 coord = vorun_WorldToShadow0 * world;
#else
    highp vec4 weights = vec4(greaterThanEqual(vec4(viewDepth), _LightSplitsNear)) *
                         vec4(lessThan(vec4(viewDepth), _LightSplitsFar));
    highp vec4 coord = (vorun_WorldToShadow0 * world) * weights.x + (vorun_WorldToShadow1 * world) * weights.y +
                       (vorun_WorldToShadow2 * world) * weights.z + (vorun_WorldToShadow3 * world) * weights.w;
#endif
    return coord.xyz / coord.w;
}
mediump float Sampled(highp vec3 coord)
{
#ifdef SOFT
    highp vec2 texel = 1.0 / vec2(textureSize(_ShadowMapTexture, 0));
    mediump float sum = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            sum += texture(_ShadowMapTexture, vec3(coord.xy + vec2(x, y) * texel, coord.z));
    return sum / 9.0;
#else
    return texture(_ShadowMapTexture, coord);
#endif
}
void main()
{
    highp float depth = texture(_CameraDepthTexture, vs_TEXCOORD0).r;
    highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    highp vec3 view = vs_RAY * linear01;
    highp vec4 world = vorun_CameraToWorld * vec4(view, 1.0);
    mediump float shadow = mix(_LightShadowData.x, 1.0, Sampled(ShadowCoord(world, view.z)));
    SV_Target0 = vec4(shadow);
}
