precision mediump float;
uniform lowp vec4 _SkyTint;
uniform lowp vec4 _GroundColor;
uniform mediump float _SunSize;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
in highp vec3 vs_DIRECTION;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec3 direction = normalize(vs_DIRECTION);
    mediump vec3 horizon = mix(_GroundColor.rgb, vec3(1.0), 0.6);
    mediump vec3 sky = direction.y >= 0.0 ? mix(horizon, _SkyTint.rgb, sqrt(direction.y))
                                          : mix(horizon, _GroundColor.rgb, min(1.0, -direction.y * 4.0));
    highp float sun = dot(direction, _WorldSpaceLightPos0.xyz);
    sky += _LightColor0.rgb * smoothstep(1.0 - _SunSize * 0.01, 1.0 - _SunSize * 0.005, sun);
    SV_Target0 = vec4(sky, 1.0);
}
