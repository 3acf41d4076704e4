uniform highp mat4 vorun_ObjectToWorld;
uniform highp mat4 vorun_MatrixVP;
// Columns 0 and 1 give the image coordinates of a screen coordinate (x, y, 1).
uniform highp mat4 _DisplayTransform;
in highp vec3 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
void main()
{
    highp vec3 screen = vec3(in_TEXCOORD0, 1.0);
    vs_TEXCOORD0 = vec2(dot(_DisplayTransform[0].xyz, screen), dot(_DisplayTransform[1].xyz, screen));
    gl_Position = vorun_MatrixVP * (vorun_ObjectToWorld * vec4(in_POSITION0, 1.0));
}
