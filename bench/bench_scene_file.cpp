// Scene file writing: a million vertices and quads as one object, with
// and without the atlas texture, and ten thousand small objects. Reading:
// the million-vertex files, written once by the writer, opened as the
// scene. Each case runs at one and at eight threads; the file's bytes (the
// mesh read) are compared with the first run of the same case.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "foundation/fnv_hash.h"
#include "scene/object_store.h"
#include "scene/scene_document.h"
#include "scene/scene_file_writer.h"
#include "bench_meshes.h"

namespace {

using bench_meshes::check;
using bench_meshes::use_threads;

std::string bench_path(const char* name)
{
    return "/tmp/ovra_bench_" + std::to_string(static_cast<long>(getpid())) + "_" + name;
}

uint32_t file_hash(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    return fnv1a(text.data(), text.size());
}

void remove_files(const std::string& path)
{
    std::remove(path.c_str());
    std::remove(replace_extension(path, "_mesh.png").c_str());
}

// A new scene whose one object has 1000 x 1000 vertices (coloured ones bake
// an atlas when written).
void make_million_scene(bool coloured)
{
    g_scene.new_scene();
    cScene_object* o = g_scene.current;
    g_scene.root.set_id(1);
    o->set_id(2);  // fixed ids: the bytes are compared between runs
    o->base_mesh = bench_meshes::wavy_grid(1000, 0.01f);
    if (coloured)
        for (size_t i = 0; i < o->base_mesh.vertices.size(); ++i)
            o->base_mesh.vertices[i].colour = {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 40, 255};
}

// Times saving the scene to the path, checks the file's bytes against the
// other thread counts' and removes the file and the scene afterwards.
void time_saves(benchmark::State& state, const std::string& path, const char* label)
{
    uint32_t result = 0;
    for (auto _ : state) {
        if (save_scene_copy(g_scene.root, path.c_str()) != save_done) state.SkipWithError("save failed");
        state.PauseTiming();
        result = file_hash(path);
        state.ResumeTiming();
    }
    check(state, label, result);
    remove_files(path);
    g_scene.new_scene();
}

void write_million(benchmark::State& state, bool coloured)
{
    use_threads(state);
    make_million_scene(coloured);
    time_saves(state, bench_path(coloured ? "atlas.obj" : "plain.obj"), coloured ? "atlas" : "plain");
}

void write_million_plain(benchmark::State& state) { write_million(state, false); }
void write_million_atlas(benchmark::State& state) { write_million(state, true); }

// The million-vertex object written once, then the file opened as the scene.
void read_million(benchmark::State& state, bool coloured)
{
    use_threads(state);
    make_million_scene(coloured);
    const std::string path = bench_path(coloured ? "read_atlas.obj" : "read_plain.obj");
    if (save_scene_copy(g_scene.root, path.c_str()) != save_done) state.SkipWithError("save failed");
    g_scene.new_scene();
    free_removed_objects();
    uint32_t result = 0;
    for (auto _ : state) {
        if (!g_scene.open(path.c_str(), false)) state.SkipWithError("open failed");
        state.PauseTiming();
        const cMesh& mesh = g_scene.root.children.front()->base_mesh;
        if (mesh.vertices.size() != 1000000 || mesh.quads.size() != 999u * 999u * 4u)
            state.SkipWithError("the mesh read is not the mesh written");
        result = bench_meshes::fingerprint(mesh);
        free_removed_objects();
        state.ResumeTiming();
    }
    check(state, coloured ? "read atlas" : "read plain", result);
    remove_files(path);
    g_scene.new_scene();
    free_removed_objects();
}

void read_million_plain(benchmark::State& state) { read_million(state, false); }
void read_million_atlas(benchmark::State& state) { read_million(state, true); }

void write_small_objects(benchmark::State& state)
{
    use_threads(state);
    g_scene.new_scene();
    const cMesh box = bench_meshes::wavy_grid(3, 1.0f);
    g_scene.root.set_id(1);
    g_scene.current->set_id(2);
    g_scene.current->base_mesh = box;
    for (int i = 1; i < 10000; ++i) {
        cScene_object* o = g_scene.add_object(("box" + std::to_string(i)).c_str());
        o->set_id(i + 2);
        o->base_mesh = box;
    }
    time_saves(state, bench_path("small.obj"), "small");
}

} // namespace

BENCHMARK(write_million_plain)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(write_million_atlas)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(read_million_plain)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(read_million_atlas)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(write_small_objects)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
