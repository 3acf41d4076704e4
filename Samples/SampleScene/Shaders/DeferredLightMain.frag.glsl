in highp vec3 vs_VIEWRAY;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
#ifdef PREPASS
    mediump vec3 albedo = vec3(1.0);
    mediump vec3 n = normalize(texture(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
#else
    mediump vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb;
    mediump vec3 n = normalize(texture(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0);
#endif
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 view = vs_VIEWRAY * (eyeDepth / max(abs(vs_VIEWRAY.z), 1e-5));
    highp vec3 world = (vorun_MatrixInvV * vec4(view, 1.0)).xyz;
#if defined(POINT) || defined(SPOT)
    highp vec3 toLight = _LightPos.xyz - world;
    highp float distanceSq = dot(toLight, toLight);
    mediump float attenuation = texture(_LightTextureB0, vec2(distanceSq * _LightPos.w)).a;
    mediump vec3 direction = toLight * inversesqrt(max(distanceSq, 1e-6));
#else
    mediump float attenuation = 1.0;
    mediump vec3 direction = -_LightDir.xyz;
#endif
#ifdef SPOT
    highp vec4 lightCoord = vorun_WorldToLight * vec4(world, 1.0);
    highp vec2 cookieUV = lightCoord.xy / lightCoord.w;
    bool inside = dot(toLight, _LightDir.xyz) < 0.0 && all(greaterThanEqual(cookieUV, vec2(0.0))) &&
                  all(lessThanEqual(cookieUV, vec2(1.0)));
    attenuation *= inside ? texture(_LightTexture0, cookieUV).a : 0.0;
#endif
    mediump vec3 light = albedo * _LightColor.rgb * (max(0.0, dot(n, direction)) * attenuation * ReceivedShadow(uv, world));
#if defined(ADDITIVE) || defined(VORUN_HDR_ON)
    SV_Target0 = vec4(light, 1.0);
#else
    SV_Target0 = vec4(exp2(-light), 1.0);
#endif
}
