#pragma once
// The folder of the running executable, from /proc/self/exe, ending with "/".
// False when it cannot be read; out is then the empty text.
bool read_program_folder(char* out);
