// voxel_grid_to_mesh (blocky, smooth 0) beside OpenVDB's volumeToMesh on the
// same occupancy: a ball of radius 128 in a 256^3 grid. The reference meshes
// a float grid holding -1 in the filled voxels over a background of +1 at
// isovalue 0 (one quad per sign change between neighbouring voxels, one
// point per dual cell that has one), so both give the same point and quad
// counts (checked). Ours at 1 and 8 threads, the reference (TBB) at the same
// thread counts.
#include <openvdb/openvdb.h>
#include <openvdb/tools/VolumeToMesh.h>
#include <tbb/global_control.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "compare_timing.h"
#include "foundation/process_memory.h"
#include "mesh/mesh.h"
#include "mesh/voxel_grid.h"
#include "mesh/voxel_mesh.h"

namespace {

constexpr int k_n = 256;

bool in_ball(int x, int y, int z)
{
    const float r = 0.5f * k_n;
    const float dx = x + 0.5f - r, dy = y + 0.5f - r, dz = z + 0.5f - r;
    return dx * dx + dy * dy + dz * dz <= r * r;
}

} // namespace

int main()
{
    keep_freed_memory_for_reuse();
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
    for (int threads : {1, 8}) {
        std::vector<openvdb::Vec3s> points;
        std::vector<openvdb::Vec4I> quads;
        double reference = 0;
        {
            tbb::global_control limit(tbb::global_control::max_allowed_parallelism, static_cast<size_t>(threads));
            reference = compare::median_ms(5, [&] {
                points.clear();
                quads.clear();
            }, [&] { openvdb::tools::volumeToMesh(*vdb, points, quads, 0.0); });
        }
        omp_set_num_threads(threads);
        cMesh mesh;
        const double ours = compare::median_ms(5, [&] { mesh.clear(false, true, true); },
                                               [&] { voxel_grid_to_mesh(mesh, grid, 0.0f, 0.0f); });
        if (mesh.vertices.size() != points.size() || mesh.face_count() != quads.size()) {
            std::printf("counts differ: ours %zu points %zu quads, reference %zu points %zu quads\n",
                        mesh.vertices.size(), mesh.face_count(), points.size(), quads.size());
            return 1;
        }
        char what[64];
        std::snprintf(what, sizeof what, "%zu points, %zu quads", points.size(), quads.size());
        compare::print_row(what, threads, ours, "openvdb", reference);
    }
    return 0;
}
