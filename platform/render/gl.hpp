#pragma once
// The GL API of the platform: OpenGL 3.3 core loaded through libepoxy on the desktop,
// OpenGL ES 3.0 (WebGL 2) in the browser. The renderer calls only what both share.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace sf {

// Shifts the mip level sampled from the bound texture; OpenGL ES has no such sampler
// state and samples without the shift.
inline void textureLodBias([[maybe_unused]] GLenum target, [[maybe_unused]] float bias) {
#ifdef GL_TEXTURE_LOD_BIAS
    glTexParameterf(target, GL_TEXTURE_LOD_BIAS, bias);
#endif
}

// glDepthRange takes doubles on desktop GL only; OpenGL ES has the float form alone.
inline void depthRange(float nearValue, float farValue) {
#ifdef __EMSCRIPTEN__
    glDepthRangef(nearValue, farValue);
#else
    if (epoxy_is_desktop_gl()) glDepthRange(nearValue, farValue);
    else glDepthRangef(nearValue, farValue);
#endif
}

} // namespace sf
