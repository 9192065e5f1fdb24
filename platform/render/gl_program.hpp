#pragma once
// A linked GL shader program. Shader sources are written once without a version line;
// the line (GLSL 3.30 core, or GLSL ES 3.00 with precision) is prepended per target.
#include <string>
#include <string_view>

#include "platform/render/gl.hpp"

namespace sf {

enum class GlslTarget { Core330, Es300 };

class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    // The source with the target's version line (and default precision for ES) in front.
    static std::string withVersion(std::string_view body, GlslTarget target, bool fragment);
    // Compiles and links; logs the compiler's message and returns false on failure.
    bool build(std::string_view name, std::string_view vertex, std::string_view fragment, GlslTarget target);
    GLuint id() const { return id_; }
    // The location of a uniform (-1 when the compiler removed it).
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

// Shader bodies shared by the core and ES targets.
namespace shaders {
extern const char* const meshVertex;
extern const char* const meshFragment;
extern const char* const spriteVertex;
extern const char* const spriteFragment;
extern const char* const litVertex;
extern const char* const litFragment;
extern const char* const shadowVertex;
extern const char* const shadowFragment;
extern const char* const skyVertex;
extern const char* const skyFragment;
} // namespace shaders

} // namespace sf
