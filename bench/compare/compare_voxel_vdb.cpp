// voxel_grid_to_mesh (blocky, smooth 0) beside OpenVDB's volumeToMesh on the
// same occupancy: a ball of radius 128 in a 256^3 grid. The reference meshes
// a float grid holding -1 in the filled voxels over a background of +1 at
// isovalue 0 (one quad per sign change between neighbouring voxels, one
// point per dual cell that has one), so both give the same point and quad
// counts (checked). Ours at 1 and 8 threads, the reference (TBB) at the same
// thread counts, the four timed in turn, round after round.
#include <openvdb/openvdb.h>
#include <openvdb/tools/VolumeToMesh.h>
#include <tbb/global_control.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "compare_timing.h"
#include "foundation/process_memory.h"
#include "mesh/mesh.h"
#include "mesh/voxel_grid.h"
#include "mesh/voxel_mesh.h"

namespace {

constexpr int k_n = 256;
constexpr int k_rounds = 9;
constexpr int k_threads = 8;

bool in_ball(int x, int y, int z)
{
    const float r = 0.5f * k_n;
    const float dx = x + 0.5f - r, dy = y + 0.5f - r, dz = z + 0.5f - r;
    return dx * dx + dy * dy + dz * dz <= r * r;
}

} // namespace

int main(int, char** argv)
{
    set_up_process_memory(argv);
    compare::print_header("voxels to mesh: voxel_grid_to_mesh vs openvdb::tools::volumeToMesh, 256^3 ball");
    openvdb::initialize();
    cVoxel_grid grid;
    grid.cell_size = 1.0f / k_n;
    grid.half_cell = 0.5f * grid.cell_size;
    grid.box.min = {0, 0, 0};
    grid.resize(k_n, k_n, k_n, true);
    openvdb::FloatGrid::Ptr vdb = openvdb::FloatGrid::create(1.0f);
    {
        openvdb::FloatGrid::Accessor access = vdb->getAccessor();
        for (int x = 0; x < k_n; ++x)
            for (int y = 0; y < k_n; ++y)
                for (int z = 0; z < k_n; ++z)
                    if (in_ball(x, y, z)) {
                        grid.set(x, y, z, 1);
                        access.setValue(openvdb::Coord(x, y, z), -1.0f);
                    }
    }
    // Ours first in each round, so that the reference's worker threads, still
    // awake for a moment after its run, are not beside ours at 8 threads.
    cMesh one, many;
    std::vector<openvdb::Vec3s> points[2];
    std::vector<openvdb::Vec4I> quads[2];
    std::optional<tbb::global_control> limit;
    auto ours = [&](cMesh& mesh, int threads) {
        return compare::cJob{[&mesh, &limit, threads] {
                                 limit.reset();
                                 omp_set_num_threads(threads);
                                 mesh.clear(false, true, true);
                             },
                             [&mesh, &grid] { voxel_grid_to_mesh(mesh, grid, 0.0f, 0.0f); }};
    };
    auto reference = [&](int at, int threads) {
        return compare::cJob{[&, at, threads] {
                                 limit.reset();
                                 limit.emplace(tbb::global_control::max_allowed_parallelism, static_cast<size_t>(threads));
                                 points[at].clear();
                                 quads[at].clear();
                             },
                             [&, at] { openvdb::tools::volumeToMesh(*vdb, points[at], quads[at], 0.0); }};
    };
    const std::vector<double> ms =
        compare::interleaved_medians_ms(k_rounds, {ours(one, 1), ours(many, k_threads), reference(0, 1), reference(1, k_threads)});
    limit.reset();
    for (int at = 0; at < 2; ++at) {
        const cMesh& mesh = at == 0 ? one : many;
        if (mesh.vertices.size() != points[at].size() || mesh.face_count() != quads[at].size()) {
            std::printf("counts differ: ours %zu points %zu quads, reference %zu points %zu quads\n",
                        mesh.vertices.size(), mesh.face_count(), points[at].size(), quads[at].size());
            return 1;
        }
    }
    char what[64];
    std::snprintf(what, sizeof what, "%zu points, %zu quads", points[0].size(), quads[0].size());
    compare::print_row(what, 1, ms[0], "openvdb", ms[2]);
    compare::print_row(what, k_threads, ms[1], "openvdb", ms[3]);
    compare::print_speed_up(what, k_threads, ms[0], ms[1]);
    return 0;
}
