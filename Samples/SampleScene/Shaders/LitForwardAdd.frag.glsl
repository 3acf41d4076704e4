#if defined(POINT) || defined(SPOT)
uniform highp mat4 vorun_WorldToLight;
uniform lowp sampler2D _LightTexture0;
#endif
#ifdef SPOT
uniform lowp sampler2D _LightTextureB0;
#endif
void main()
{
    mediump vec3 n = normalize(vs_NORMAL);
#if defined(POINT)
    highp vec3 lightCoord = (vorun_WorldToLight * vec4(vs_WORLDPOS, 1.0)).xyz;
    mediump float attenuation = texture(_LightTexture0, vec2(dot(lightCoord, lightCoord))).a;
    mediump vec3 direction = normalize(_WorldSpaceLightPos0.xyz - vs_WORLDPOS);
#elif defined(SPOT)
    highp vec4 lightCoord = vorun_WorldToLight * vec4(vs_WORLDPOS, 1.0);
    highp vec2 cookieUV = lightCoord.xy / lightCoord.w + 0.5;
    bool inside = lightCoord.w > 0.0 && all(greaterThanEqual(cookieUV, vec2(0.0))) &&
                  all(lessThanEqual(cookieUV, vec2(1.0)));
    mediump float cookie = inside ? texture(_LightTexture0, cookieUV).a : 0.0;
    mediump float attenuation =
        cookie * texture(_LightTextureB0, vec2(dot(lightCoord.xyz, lightCoord.xyz))).a;
    mediump vec3 direction = normalize(_WorldSpaceLightPos0.xyz - vs_WORLDPOS);
#else
    mediump float attenuation = 1.0;
    mediump vec3 direction = _WorldSpaceLightPos0.xyz;
#endif
    mediump vec3 light = _LightColor0.rgb * (max(0.0, dot(n, direction)) * attenuation * Shadow());
    SV_Target0 = vec4(Albedo() * light, 1.0);
}
