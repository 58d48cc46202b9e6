// Saves that survive a kill: a child process (save_kill_child) saves the
// 100 000-quad scene, the settings, the brush library or an autosave over
// the files an earlier complete save left, and is killed with SIGKILL at 50
// moments of that save: every sync and rename of its files and the rest
// spread evenly over its writes. After each kill every target holds, byte
// for byte, either its previous file or, when its rename had already
// happened, the whole new one, and reads back through its reader; once the
// program starts again (the child's start-up sweep) no temporary file is
// left anywhere in the program folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "brushes/brush_file.h"
#include "hardening/save_kill_data.h"
#include "scene/scene_document.h"
#include "support/log_capture.h"
#include "support/run_program.h"
#include "support/scene_recorders.h"
#include "support/temp_folder.h"

namespace {

constexpr int k_kills = 50;
constexpr int k_killed_status = 128 + 9;  // the end by SIGKILL, as run_program reports it

// The child program, built beside this test program.
std::string child_program()
{
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "save_kill_child";
    exe[n] = 0;
    std::string path(exe);
    path.resize(path.rfind('/') + 1);
    return path + "save_kill_child";
}

// The step numbers of one complete save: the total and, in order, the syncs and renames.
struct cSave_steps {
    long long total = 0;
    std::vector<long long> syncs;
    std::vector<long long> renames;
};

cSave_steps parse_steps(const std::string& output)
{
    cSave_steps steps;
    std::istringstream in(output);
    std::string word;
    while (in >> word) {
        if (word == "steps") in >> steps.total;
        if (word.size() > 1 && (word[0] == 's' || word[0] == 'r') && std::isdigit(static_cast<unsigned char>(word[1]))) {
            const long long n = std::stoll(word.substr(1));
            (word[0] == 's' ? steps.syncs : steps.renames).push_back(n);
        }
    }
    return steps;
}

// The kill moments: every sync and rename (at most 12, evenly chosen), the
// rest at the middles of equal shares of all the steps (the next free step
// where a middle falls on a mark).
std::vector<long long> kill_moments(const cSave_steps& steps)
{
    std::vector<long long> marks;
    for (size_t i = 0; i < steps.syncs.size() && i < steps.renames.size(); ++i) {
        marks.push_back(steps.syncs[i]);
        marks.push_back(steps.renames[i]);
    }
    std::set<long long> moments;
    const size_t mark_count = std::min<size_t>(marks.size(), 12);
    for (size_t i = 0; i < mark_count; ++i) moments.insert(marks[i * marks.size() / mark_count]);
    const long long shares = k_kills - static_cast<long long>(moments.size());
    for (long long k = 0; k < shares; ++k) {
        long long moment = 1 + (steps.total - 1) * (2 * k + 1) / (2 * shares);
        while (moments.count(moment) != 0) ++moment;
        moments.insert(moment);
    }
    return {moments.begin(), moments.end()};
}

// Every file below the folder whose name holds a temporary suffix ".~".
std::vector<std::string> temporaries_below(const std::string& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.path().filename().string().find(".~") != std::string::npos) found.push_back(entry.path().string());
    return found;
}

class kill_during_save : public ::testing::Test {
protected:
    // The children run OpenMP on one thread: an idle team spinning at every
    // start and exit would make each of the hundred runs a second slower.
    kill_during_save()
    {
        if (const char* n = std::getenv("OMP_NUM_THREADS")) saved_threads_ = n;
        setenv("OMP_NUM_THREADS", "1", 1);
    }
    ~kill_during_save() override
    {
        if (saved_threads_.empty())
            unsetenv("OMP_NUM_THREADS");
        else
            setenv("OMP_NUM_THREADS", saved_threads_.c_str(), 1);
    }

    cProgram_run run(const std::string& kind, int variant, const std::string& extra = "") const
    {
        std::vector<std::string> args = {child_program(), kind, folder.path(), std::to_string(variant)};
        if (!extra.empty()) args.push_back(extra);
        return run_program(args);
    }

    // The kill runs of one kind over its target files (below the program
    // folder, in the order the save renames them); `reads_back` checks a
    // target through its reader and says which variant it held (-1 none).
    // Each target can only hold one of two files, read back once each; after
    // a kill its bytes must be one of them.
    void kill_at_fifty_moments(const std::string& kind, const std::vector<std::string>& targets,
                               int (*reads_back)(const std::string& path))
    {
        const cProgram_run first = run(kind, 0);
        ASSERT_TRUE(first.started) << first.error;
        ASSERT_EQ(first.exit_code, 0) << first.output;
        std::vector<std::string> before, after;
        for (const std::string& t : targets) {
            before.push_back(cTemp_folder::read(folder.file(t)));
            ASSERT_FALSE(before.back().empty()) << t;
            ASSERT_EQ(reads_back(folder.file(t)), 0) << t;
        }
        const cProgram_run counted = run(kind, 1, "count");
        ASSERT_EQ(counted.exit_code, 0) << counted.output;
        const cSave_steps steps = parse_steps(counted.output);
        ASSERT_GE(steps.renames.size(), targets.size()) << counted.output;
        ASSERT_EQ(steps.syncs.size(), steps.renames.size()) << counted.output;
        for (size_t i = 0; i < targets.size(); ++i) {
            after.push_back(cTemp_folder::read(folder.file(targets[i])));
            ASSERT_NE(after[i], before[i]) << targets[i];
            ASSERT_EQ(reads_back(folder.file(targets[i])), 1) << targets[i];
        }
        const std::vector<long long> moments = kill_moments(steps);
        ASSERT_EQ(moments.size(), static_cast<size_t>(k_kills));

        int kept_previous = 0, whole_new = 0, temporaries_left = 0;
        for (long long moment : moments) {
            for (size_t i = 0; i < targets.size(); ++i) folder.write(targets[i], before[i]);
            const cProgram_run killed = run(kind, 1, std::to_string(moment));
            ASSERT_EQ(killed.exit_code, k_killed_status) << "step " << moment << ": " << killed.output;
            for (size_t i = 0; i < targets.size(); ++i) {
                // A target is new once its rename was done, before the kill's step.
                const bool renamed = steps.renames[i] < moment;
                const std::string now = cTemp_folder::read(folder.file(targets[i]));
                // The same bytes as a file the reader took whole above.
                EXPECT_TRUE(now == (renamed ? after[i] : before[i])) << targets[i] << " killed before step " << moment;
                ++(renamed ? whole_new : kept_previous);
            }
            temporaries_left += static_cast<int>(temporaries_below(folder.path()).size());
            const cProgram_run start = run("start", 0);
            ASSERT_EQ(start.exit_code, 0) << start.output;
            EXPECT_EQ(temporaries_below(folder.path()), std::vector<std::string>{}) << "step " << moment;
        }
        std::printf("%s: %d kills over %lld steps; targets kept previous %d times, whole new %d times; "
                    "%d temporaries left by the kills, all removed at start-up\n",
                    kind.c_str(), k_kills, steps.total, kept_previous, whole_new, temporaries_left);
        // The kills before the first rename left temporaries behind for the sweep to find.
        EXPECT_GT(temporaries_left, 0);
    }

    std::string saved_threads_;
    cTemp_folder folder;
    cLog_capture log;
    cScene_reset reset;
};

// The scene file opened as the scene: 100 000 quads over 100 651 vertices,
// the first vertex at x 0 (variant 0) or 0.5 (variant 1).
int scene_variant(const std::string& path)
{
    if (!g_scene.open(path.c_str(), false) || !g_scene.current) return -1;
    const cMesh& mesh = g_scene.current->base_mesh;
    if (mesh.face_count() != 100000 || mesh.vertices.size() != 100651) return -1;
    const float x = mesh.vertices[0].position.x;
    return x == 0.0f ? 0 : x == 0.5f ? 1 : -1;
}

int settings_variant(const std::string& path)
{
    for (int variant : {0, 1}) {
        save_kill::cSettings_values expected, read;
        expected.fill(variant);
        if (!read.registry.load_from(path.c_str())) return -1;
        if (read.bytes == expected.bytes && read.floats == expected.floats && read.ints == expected.ints &&
            read.texts == expected.texts)
            return variant;
    }
    return -1;
}

// A brush file read as a library: its first brush's form 0 has the 5 000
// quads of the grid, its first vertex at x 0.5 x the grid variant; brush k
// has grid variant 2k (previous) or 2k + 1 (new).
int brush_variant(const std::string& path)
{
    std::vector<cBrush> brushes;
    int current_index = 0;
    if (!read_brush_library_file(path.c_str(), brushes, nullptr, current_index) || brushes.empty()) return -1;
    const cMesh& form = brushes[0].forms[0].mesh;
    if (form.face_count() != 5000 || form.vertices.size() != 5151) return -1;
    const int k = std::stoi(path.substr(path.rfind('_') + 1));
    const float x = form.vertices[0].position.x;
    return x == 0.5f * static_cast<float>(2 * k) ? 0 : x == 0.5f * static_cast<float>(2 * k + 1) ? 1 : -1;
}

} // namespace

TEST_F(kill_during_save, a_scene_of_100k_quads_killed_at_50_moments_is_old_or_new_never_half)
{
    kill_at_fifty_moments("scene", {"documents/scene.obj"}, scene_variant);
}

TEST_F(kill_during_save, the_settings_killed_at_50_moments_are_old_or_new_never_half)
{
    kill_at_fifty_moments("settings", {"user/settings.txt"}, settings_variant);
}

TEST_F(kill_during_save, the_brush_library_killed_at_50_moments_holds_each_brush_old_or_new)
{
    std::vector<std::string> targets;
    for (int k = 0; k < save_kill::k_brush_count; ++k) targets.push_back("brushes/" + save_kill::brush_file_name(k));
    kill_at_fifty_moments("brushes", targets, brush_variant);
}

TEST_F(kill_during_save, an_autosave_killed_at_50_moments_is_old_or_new_never_half)
{
    kill_at_fifty_moments("autosave", {"autosave/AUTOSAVE_0.obj"}, scene_variant);
}
