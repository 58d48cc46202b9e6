// A scene file of ours read by an independent OBJ reader: the "assimp"
// program of the assimp-utils package (tools/debian-packages.txt). Its
// "info" must accept the file with our mesh count and bounds, and the OBJ
// its "export" writes must hold our positions and faces. Only the numbers
// of its output are read, not its layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text_lines.h"
#include "scene/scene_document.h"
#include "scene/scene_file_writer.h"
#include "support/recorders.h"
#include "support/run_program.h"
#include "support/scene_recorders.h"
#include "support/temp_folder.h"
#include "support/test_meshes.h"

namespace {

using cPoint = std::array<double, 3>;
using cFace = std::vector<int>;  // corners as 0-based position numbers

class third_party_reader : public ::testing::Test {
protected:
    third_party_reader() { g_scene.loader = cLoader_settings{}; }
    ~third_party_reader() override { g_scene.loader = cLoader_settings{}; }

    cScene_reset reset;
    cRecording_scene_shell_services shell;
    cRecording_ui_services ui;
    cTemp_folder folder;
};

// Runs assimp; a missing program is a failure that says what to install.
cProgram_run run_assimp(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {"assimp"};
    argv.insert(argv.end(), args.begin(), args.end());
    cProgram_run run = run_program(argv);
    EXPECT_TRUE(run.started) << run.error
                             << " - the third-party reader check needs the \"assimp\" program of the package "
                                "assimp-utils (tools/debian-packages.txt)";
    return run;
}

std::vector<std::string_view> lines_of(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The numbers of the first line that contains the keyword (every character
// that cannot be part of a number counts as a blank).
std::vector<double> numbers_after(std::string_view text, std::string_view keyword)
{
    std::vector<double> numbers;
    for (std::string_view line : lines_of(text)) {
        const size_t at = line.find(keyword);
        if (at == std::string_view::npos) continue;
        std::string rest(line.substr(at + keyword.size()));
        for (char& c : rest)
            if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) c = ' ';
        std::vector<std::string_view> words;
        split_words(rest, words);
        for (std::string_view w : words) {
            double x = 0.0;
            if (word_to_double(w, x)) numbers.push_back(x);
        }
        break;
    }
    return numbers;
}

struct cObj_geometry {
    std::vector<cPoint> positions;
    std::vector<cFace> faces;
};

// "v" and "f" lines only; a corner is the number before its first "/",
// negative numbers counting back from the last position.
cObj_geometry parse_obj(std::string_view text)
{
    cObj_geometry obj;
    std::vector<std::string_view> words;
    for (std::string_view line : lines_of(text)) {
        split_words(line, words);
        if (words.empty()) continue;
        if (words[0] == "v" && words.size() >= 4) {
            cPoint p{};
            for (int k = 0; k < 3; ++k) EXPECT_TRUE(word_to_double(words[static_cast<size_t>(k) + 1], p[k])) << line;
            obj.positions.push_back(p);
        } else if (words[0] == "f") {
            cFace face;
            for (size_t k = 1; k < words.size(); ++k) {
                const std::string_view corner = words[k].substr(0, words[k].find('/'));
                int64_t n = 0;
                EXPECT_TRUE(word_to_integer(corner, -1000000, 1000000, n)) << line;
                const int64_t count = static_cast<int64_t>(obj.positions.size());
                face.push_back(static_cast<int>(n < 0 ? count + n : n - 1));
            }
            obj.faces.push_back(face);
        }
    }
    return obj;
}

bool near(const cPoint& a, const cPoint& b)
{
    for (int k = 0; k < 3; ++k) {
        const double scale = std::max({1.0, std::fabs(a[k]), std::fabs(b[k])});
        if (std::fabs(a[k] - b[k]) > 1e-5 * scale) return false;
    }
    return true;
}

// The face rotated to start at its smallest corner (the winding is kept).
cFace rotated_to_smallest(cFace face)
{
    std::rotate(face.begin(), std::min_element(face.begin(), face.end()), face.end());
    return face;
}

} // namespace

TEST_F(third_party_reader, assimp_reads_our_box_and_triangle_with_our_counts_bounds_positions_and_faces)
{
    // A closed box from (-1, 0.5, 2) to (3, 2.5, 4) and a triangle (a quad
    // with its first corner repeated), written with the default settings:
    // y and z swapped and every face's winding reversed in the file.
    cScene_object* box = g_scene.current;
    text_copy(box->name, "box");
    box->base_mesh = closed_box({-1.0f, 0.5f, 2.0f}, {3.0f, 2.5f, 4.0f});
    cScene_object* tri = g_scene.add_object("tri");
    for (const cVec3& p : {cVec3{4, 0, 0}, cVec3{5, 0, 0}, cVec3{4, 1, -2}}) tri->base_mesh.add_vertex(vertex_at(p));
    tri->base_mesh.quads = {0, 1, 2, 0};
    const std::string path = folder.file("pair.obj");
    ASSERT_EQ(save_scene_copy(g_scene.root, path.c_str()), save_done);

    // The positions as the file holds them (x, z, y), box corner i at
    // (bit 0 ? 3 : -1, bit 2 ? 4 : 2, bit 1 ? 2.5 : 0.5), then the triangle.
    const std::vector<cPoint> ours = {
        {-1, 2, 0.5}, {3, 2, 0.5}, {-1, 2, 2.5}, {3, 2, 2.5}, {-1, 4, 0.5}, {3, 4, 0.5},
        {-1, 4, 2.5}, {3, 4, 2.5}, {4, 0, 0},    {5, 0, 0},   {4, -2, 1},
    };
    // The box's quads {0 2 3 1} {4 5 7 6} {0 1 5 4} {2 6 7 3} {0 4 6 2}
    // {1 3 7 5} reversed, and the triangle 0 1 2 reversed without its
    // repeated corner.
    std::vector<cFace> our_faces = {{1, 3, 2, 0}, {6, 7, 5, 4}, {4, 5, 1, 0}, {3, 7, 6, 2},
                                    {2, 6, 4, 0}, {5, 7, 3, 1}, {8, 10, 9}};

    // "info": read without error, two meshes, bounds (-1, -2, 0) .. (5, 4, 2.5).
    const cProgram_run info = run_assimp({"info", path});
    ASSERT_TRUE(info.started);
    ASSERT_EQ(info.exit_code, 0) << info.output;
    const std::vector<double> meshes = numbers_after(info.output, "Meshes:");
    ASSERT_FALSE(meshes.empty()) << info.output;
    EXPECT_EQ(meshes[0], 2.0);
    const std::vector<double> low = numbers_after(info.output, "Minimum point");
    const std::vector<double> high = numbers_after(info.output, "Maximum point");
    ASSERT_EQ(low.size(), 3u) << info.output;
    ASSERT_EQ(high.size(), 3u) << info.output;
    EXPECT_TRUE(near({low[0], low[1], low[2]}, {-1, -2, 0})) << info.output;
    EXPECT_TRUE(near({high[0], high[1], high[2]}, {5, 4, 2.5})) << info.output;

    // "export" to OBJ: the same positions and the same faces, corner for
    // corner in the same winding (each face may start at another corner).
    const std::string exported = folder.file("exported.obj");
    const cProgram_run out = run_assimp({"export", path, exported});
    ASSERT_TRUE(out.started);
    ASSERT_EQ(out.exit_code, 0) << out.output;
    const cObj_geometry theirs = parse_obj(cTemp_folder::read(exported));
    ASSERT_FALSE(theirs.positions.empty());

    // Each of their positions is one of ours, and each of ours is there.
    std::vector<int> ours_of(theirs.positions.size(), -1);
    std::vector<bool> seen(ours.size(), false);
    for (size_t i = 0; i < theirs.positions.size(); ++i) {
        for (size_t k = 0; k < ours.size(); ++k)
            if (near(theirs.positions[i], ours[k])) {
                ours_of[i] = static_cast<int>(k);
                seen[k] = true;
            }
        EXPECT_GE(ours_of[i], 0) << "position " << i << " (" << theirs.positions[i][0] << ", "
                                 << theirs.positions[i][1] << ", " << theirs.positions[i][2] << ") is not ours";
    }
    for (size_t k = 0; k < ours.size(); ++k) EXPECT_TRUE(seen[k]) << "our position " << k << " is missing";

    std::vector<cFace> their_faces;
    for (const cFace& face : theirs.faces) {
        cFace mapped;
        for (int corner : face) {
            ASSERT_GE(corner, 0);
            ASSERT_LT(static_cast<size_t>(corner), ours_of.size());
            mapped.push_back(ours_of[static_cast<size_t>(corner)]);
        }
        their_faces.push_back(rotated_to_smallest(mapped));
    }
    for (cFace& face : our_faces) face = rotated_to_smallest(face);
    std::sort(their_faces.begin(), their_faces.end());
    std::sort(our_faces.begin(), our_faces.end());
    EXPECT_EQ(their_faces, our_faces);
}
