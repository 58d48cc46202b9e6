#pragma once
// What every seed writer shares: its one argument, the output folder, and
// writing a file of bytes there.
#include <cstddef>
#include <cstdio>
#include <string>

#include "foundation/app_state_base.h"
#include "foundation/text.h"

// The output folder of `<program> OUTPUT_FOLDER`, ending with "/"; prints the
// usage and gives false when the argument is missing.
inline bool seed_output_folder(int argc, char** argv, std::string& folder)
{
    if (argc != 2 || argv[1][0] == 0) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return false;
    }
    folder = argv[1];
    if (folder.back() != '/') folder += '/';
    return true;
}

// The output folder, made the program's base folder too, for writers that
// save into folders under it (brushes, textures beside a scene).
inline bool seed_program_folder(int argc, char** argv, std::string& folder)
{
    if (!seed_output_folder(argc, argv, folder)) return false;
    text_copy(app_state_base().base_folder, folder.c_str());
    return true;
}

// Writes the bytes as the whole file; false when it cannot be written whole.
inline bool write_seed_file(const std::string& path, const void* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

inline bool write_seed_file(const std::string& path, const std::string& bytes)
{
    return write_seed_file(path, bytes.data(), bytes.size());
}
