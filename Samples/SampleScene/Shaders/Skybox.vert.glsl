uniform highp mat4 vorun_ObjectToWorld;
uniform highp mat4 vorun_MatrixVP;
in highp vec3 in_POSITION0;
in highp vec3 in_TEXCOORD0;
out highp vec3 vs_DIRECTION;
void main()
{
    vs_DIRECTION = in_TEXCOORD0;
    gl_Position = vorun_MatrixVP * (vorun_ObjectToWorld * vec4(in_POSITION0, 1.0));
}
