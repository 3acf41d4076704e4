uniform highp mat4 vorun_ObjectToWorld;
uniform highp mat4 vorun_MatrixVP;
uniform highp mat4 vorun_GUIClipTextureMatrix;
in highp vec3 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out lowp vec4 vs_COLOR0;
out highp vec2 vs_TEXCOORD0;
out highp vec2 vs_TEXCOORD1;
void main()
{
    highp vec4 world = vorun_ObjectToWorld * vec4(in_POSITION0, 1.0);
    vs_COLOR0 = in_COLOR0;
    vs_TEXCOORD0 = in_TEXCOORD0;
    vs_TEXCOORD1 = (vorun_GUIClipTextureMatrix * world).xy;
    gl_Position = vorun_MatrixVP * world;
}
