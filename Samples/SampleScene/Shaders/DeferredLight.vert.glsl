uniform highp mat4 vorun_ObjectToWorld;
uniform highp mat4 vorun_MatrixV;
uniform highp mat4 vorun_MatrixVP;
in highp vec3 in_POSITION0;
out highp vec3 vs_VIEWRAY;
void main()
{
    highp vec4 world = vorun_ObjectToWorld * vec4(in_POSITION0, 1.0);
    vs_VIEWRAY = (vorun_MatrixV * world).xyz;
    gl_Position = vorun_MatrixVP * world;
}
