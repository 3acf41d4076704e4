#if defined(SHADOWS_SCREEN)
uniform lowp sampler2D _ShadowMapTexture;
mediump float ReceivedShadow(highp vec2 screenUV, highp vec3 world)
{
    return texture(_ShadowMapTexture, screenUV).r;
}
#elif defined(SHADOWS_DEPTH)
uniform highp mat4 vorun_WorldToShadow0;
uniform mediump vec4 _LightShadowData;
uniform highp sampler2DShadow _ShadowMapTexture;
mediump float ReceivedShadow(highp vec2 screenUV, highp vec3 world)
{
    highp vec4 coord = vorun_WorldToShadow0 * vec4(world, 1.0);
    return mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, coord.xyz / coord.w));
}
#elif defined(SHADOWS_CUBE)
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _LightProjectionParams;
uniform mediump vec4 _LightShadowData;
uniform highp samplerCubeShadow _ShadowMapTexture;
mediump float ReceivedShadow(highp vec2 screenUV, highp vec3 world)
{
    highp vec3 fromLight = world - _LightPositionRange.xyz;
    highp vec3 axes = abs(fromLight);
    highp float distance = max(max(axes.x, axes.y), axes.z);
    distance = max(distance - _LightProjectionParams.z, 1e-5) * _LightProjectionParams.w;
    highp float depth = -_LightProjectionParams.x + _LightProjectionParams.y / distance;
    return mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, vec4(fromLight, depth)));
}
#else
mediump float ReceivedShadow(highp vec2 screenUV, highp vec3 world)
{
    return 1.0;
}
#endif
