#pragma once
// The GL API of the platform: OpenGL 3.3 core loaded through libepoxy on the desktop,
// OpenGL ES 3.0 (WebGL 2) in the browser. The renderer calls only what both share.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
