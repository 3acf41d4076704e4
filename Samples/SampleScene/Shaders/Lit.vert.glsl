uniform highp mat4 vorun_ObjectToWorld;
uniform highp mat4 vorun_WorldToObject;
uniform highp mat4 vorun_MatrixVP;
uniform highp vec4 _MainTex_ST;
in highp vec3 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec2 in_TEXCOORD0;
out highp vec3 vs_WORLDPOS;
out mediump vec3 vs_NORMAL;
out highp vec2 vs_TEXCOORD0;
#ifdef VERTEXLIGHT_ON
uniform highp vec4 vorun_4LightPosX0;
uniform highp vec4 vorun_4LightPosY0;
uniform highp vec4 vorun_4LightPosZ0;
uniform highp vec4 vorun_4LightAtten0;
uniform mediump vec4 vorun_LightColor[8];
out mediump vec3 vs_VERTEXLIGHT;
#endif
out highp vec4 vs_SCREENPOS;
void main()
{
    highp vec4 world = vorun_ObjectToWorld * vec4(in_POSITION0, 1.0);
    vs_WORLDPOS = world.xyz;
    vs_NORMAL = normalize((vec4(in_NORMAL0, 0.0) * vorun_WorldToObject).xyz);
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
#ifdef VERTEXLIGHT_ON
    highp vec4 dx = vorun_4LightPosX0 - world.x;
    highp vec4 dy = vorun_4LightPosY0 - world.y;
    highp vec4 dz = vorun_4LightPosZ0 - world.z;
    highp vec4 lengthSq = max(dx * dx + dy * dy + dz * dz, vec4(1e-6));
    highp vec4 ndotl = max(vec4(0.0), (dx * vs_NORMAL.x + dy * vs_NORMAL.y + dz * vs_NORMAL.z) * inversesqrt(lengthSq));
    highp vec4 lit = ndotl / (1.0 + lengthSq * vorun_4LightAtten0);
    vs_VERTEXLIGHT = vorun_LightColor[0].rgb * lit.x + vorun_LightColor[1].rgb * lit.y +
                     vorun_LightColor[2].rgb * lit.z + vorun_LightColor[3].rgb * lit.w;
#endif
    highp vec4 clip = vorun_MatrixVP * world;
    vs_SCREENPOS = clip;
    gl_Position = clip;
}
