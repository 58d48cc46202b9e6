#pragma once
// GLSL shader loading with compiler errors on the standard error stream.
// Main thread only, with a current GL context. (The full-screen toggle that
// lives beside it is cGl_context::toggle_fullscreen.)
#include <cstdint>

// Reads the file (cut at 16 MiB), compiles it as a shader of the type
// (GL_VERTEX_SHADER or GL_FRAGMENT_SHADER) and returns its name; 0 when the
// file cannot be opened ("Error opening <path>: " and the system's text) or
// does not compile ("<path>:" and the compiler log; no shader is left behind).
uint32_t load_shader(const char* path, uint32_t type);

// Writes the info log of a shader or program object to stderr; for a name
// that is neither, "printlog: Not a shader or a program\n".
void print_shader_log(uint32_t object);
