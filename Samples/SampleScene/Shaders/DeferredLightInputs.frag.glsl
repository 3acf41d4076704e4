precision mediump float;
uniform highp sampler2D _CameraDepthTexture;
#ifdef PREPASS
uniform lowp sampler2D _CameraNormalsTexture;
#else
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture2;
#endif
uniform lowp sampler2D _LightTextureB0;
uniform highp vec4 _LightPos;
uniform mediump vec4 _LightDir;
uniform mediump vec4 _LightColor;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp mat4 vorun_MatrixInvV;
#ifdef SPOT
uniform highp mat4 vorun_WorldToLight;
uniform lowp sampler2D _LightTexture0;
#endif
