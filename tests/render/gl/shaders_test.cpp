// Shader loading: what reaches the error stream for each failure, and what
// is left behind.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <string>

#include "render/shaders.h"
#include "support/gl_context.h"
#include "support/temp_folder.h"

namespace {

// Feeds small source files from a temporary folder to load_shader and compares the returned name,
// the captured stderr and the GL objects left over. A failed load returns 0 and a good one returns
// a live shader that the test deletes itself. The log printer is also called directly, with a name
// that is no GL object and with a program that fails to link. Stderr is captured just around the
// call under test, so output from the preparation cannot mix in.
class shaders : public cGl_test {
protected:
    cTemp_folder folder;
};

constexpr const char* k_good_fragment = "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n";
// Differs from the good source only by the missing semicolon after vec4(1.0), so the failure comes
// from the syntax.
constexpr const char* k_broken_fragment = "#version 120\nvoid main() { gl_FragColor = vec4(1.0) }\n";

} // namespace

TEST_F(shaders, a_missing_file_reports_the_path_and_the_system_error)
{
    // The file is never written, so opening it fails.
    const std::string path = folder.file("absent.f.glsl");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(load_shader(path.c_str(), GL_FRAGMENT_SHADER), 0u);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error opening " + path + ": No such file or directory\n");
}

TEST_F(shaders, a_good_source_compiles_silently)
{
    folder.write("text.f.glsl", k_good_fragment);
    ::testing::internal::CaptureStderr();
    uint32_t shader = load_shader(folder.file("text.f.glsl").c_str(), GL_FRAGMENT_SHADER);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(shader, 0u);
    EXPECT_TRUE(glIsShader(shader));
    GLint type = 0;
    glGetShaderiv(shader, GL_SHADER_TYPE, &type);
    EXPECT_EQ(type, GL_FRAGMENT_SHADER);
    glDeleteShader(shader);
}

TEST_F(shaders, a_syntax_error_prints_the_path_and_the_compiler_log_and_leaves_no_shader)
{
    folder.write("broken.f.glsl", k_broken_fragment);
    const std::string path = folder.file("broken.f.glsl");
    // Shader names are handed out in sequence, so the failed shader's name is
    // the one after these two.
    GLuint first = glCreateShader(GL_FRAGMENT_SHADER);
    GLuint second = glCreateShader(GL_FRAGMENT_SHADER);
    // Stops here if names are not consecutive, since second + 1 would then say nothing about the
    // failed shader.
    ASSERT_EQ(second, first + 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(load_shader(path.c_str(), GL_FRAGMENT_SHADER), 0u);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Strictly greater: some log text has to follow the path and its colon.
    ASSERT_GT(err.size(), path.size() + 1);
    EXPECT_EQ(err.substr(0, path.size() + 1), path + ":");
    EXPECT_NE(err.find("error"), std::string::npos) << err;
    EXPECT_FALSE(glIsShader(second + 1));
    glDeleteShader(first);
    glDeleteShader(second);
}

TEST_F(shaders, an_empty_file_is_compiled_as_an_empty_source)
{
    folder.write("empty.v.glsl", "");
    ::testing::internal::CaptureStderr();
    uint32_t shader = load_shader(folder.file("empty.v.glsl").c_str(), GL_VERTEX_SHADER);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // An empty file must not be mistaken for one that failed to open. Whether an empty source
    // compiles is left to the driver, so both results are accepted.
    EXPECT_EQ(err.find("Error opening"), std::string::npos) << err;
    if (shader) glDeleteShader(shader);
}

TEST_F(shaders, logs_are_printed_for_shaders_and_programs_only)
{
    ::testing::internal::CaptureStderr();
    print_shader_log(987654);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "printlog: Not a shader or a program\n");

    // A program whose fragment shader never compiled fails to link with a log.
    GLuint program = glCreateProgram();
    GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
    const char* source = k_broken_fragment;
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    glAttachShader(program, shader);
    glLinkProgram(program);
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    // The length counts the terminating null, so a value above 1 means at least one character of
    // log.
    ASSERT_GT(length, 1);
    std::string expected(static_cast<size_t>(length), '\0');
    glGetProgramInfoLog(program, length, nullptr, expected.data());
    // Drops that null: a length of 20 leaves 19 characters to compare with the printed text.
    expected.resize(static_cast<size_t>(length - 1));
    ::testing::internal::CaptureStderr();
    print_shader_log(program);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), expected);
    glDeleteProgram(program);
    glDeleteShader(shader);
}

namespace {

// A fragment shader whose closing brace comes after `filler` bytes of
// comment lines.
std::string shader_with_filler(size_t filler)
{
    // The body stays open here; the brace added after the filler is what makes the source valid.
    std::string s = "#version 120\nvoid main() { gl_FragColor = vec4(1.0);\n";
    const std::string line = "// " + std::string(60, 'x') + "\n";
    s.reserve(s.size() + filler + line.size() + 4);
    while (s.size() < filler) s += line;
    // The loop ends at the first size not below filler, so the brace never sits earlier than that
    // offset. The opening text counts towards the size: 53 bytes plus 64 for each line.
    s += "}\n";
    return s;
}

} // namespace

TEST_F(shaders, a_source_is_cut_at_16_mib)
{
    // Under the cut the same shape compiles; past 16 MiB the closing brace
    // is cut off and the compiler reports it.
    folder.write("short.f.glsl", shader_with_filler(1u << 20));
    ::testing::internal::CaptureStderr();
    uint32_t shader = load_shader(folder.file("short.f.glsl").c_str(), GL_FRAGMENT_SHADER);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(shader, 0u);
    if (shader) glDeleteShader(shader);

    // 262144 lines of 64 bytes plus the opening 53 put the brace at offset 16777269, just past the
    // 16777216 bytes that are kept.
    folder.write("long.f.glsl", shader_with_filler(16u << 20));
    const std::string path = folder.file("long.f.glsl");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(load_shader(path.c_str(), GL_FRAGMENT_SHADER), 0u);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.substr(0, path.size() + 1), path + ":");
}
