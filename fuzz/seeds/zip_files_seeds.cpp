// Writes the seed corpus of the zip target: inputs in its entry layout
// (kind, name length, name, byte count, bytes) for one file, several files,
// a missing file, a folder, a pipe, a repeated name, refused names and an
// empty list. Usage: zip_files_seeds OUTPUT_FOLDER
#include <cstdio>
#include <string>
#include <vector>
#include "fuzz/seeds/seed_files.h"

namespace {

struct cSeed_entry {
    int kind;
    std::string name;
    std::string bytes;
};

std::string encode(const std::vector<cSeed_entry>& entries)
{
    std::string out;
    for (const cSeed_entry& e : entries) {
        out.push_back(static_cast<char>(e.kind));
        out.push_back(static_cast<char>(e.name.size()));
        out += e.name;
        out.push_back(static_cast<char>(e.bytes.size() & 0xFF));
        out.push_back(static_cast<char>(e.bytes.size() >> 8));
        out += e.bytes;
    }
    return out;
}

bool write(const std::string& path, const std::string& bytes) { return write_seed_file(path, bytes); }

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!seed_output_folder(argc, argv, folder)) return 2;
    const std::string obj = "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n";
    bool ok = true;
    ok = write(folder + "one_file", encode({{0, "mesh_1_box.obj", obj}})) && ok;
    ok = write(folder + "three_files",
               encode({{0, "mesh.obj", obj}, {0, "mesh.mtl", "newmtl m\nmap_Kd mesh.png\n"}, {0, "empty.txt", ""}})) && ok;
    ok = write(folder + "missing_and_folder", encode({{0, "a.obj", obj}, {1, "gone.obj", ""}, {2, "sub", ""}})) && ok;
    ok = write(folder + "pipe", encode({{3, "pipe", ""}, {0, "b.obj", obj}})) && ok;
    ok = write(folder + "repeated", encode({{0, "same.obj", obj}, {0, "same.obj", "other"}})) && ok;
    ok = write(folder + "refused", encode({{0, "../up.obj", obj}, {0, "a/b.obj", obj}, {0, "c\\d.obj", obj}})) && ok;
    ok = write(folder + "odd_bytes", encode({{0, "caf\xc3\xa9 \xff.obj", obj}, {0, " lead", "x"}})) && ok;
    ok = write(folder + "empty_list", "") && ok;
    if (!ok) std::fprintf(stderr, "cannot write the seeds into %s\n", folder.c_str());
    return ok ? 0 : 1;
}
