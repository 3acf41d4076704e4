uniform highp mat4 vorun_ObjectToWorld;
uniform highp mat4 vorun_MatrixVP;
in highp vec3 in_POSITION0;
in highp vec2 in_TEXCOORD0;
in highp vec3 in_TEXCOORD1;
out highp vec2 vs_TEXCOORD0;
out highp vec3 vs_RAY;
void main()
{
    vs_TEXCOORD0 = in_TEXCOORD0;
    vs_RAY = in_TEXCOORD1;
    gl_Position = vorun_MatrixVP * (vorun_ObjectToWorld * vec4(in_POSITION0, 1.0));
}
