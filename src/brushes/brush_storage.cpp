// The brushes folder, its file lists, the header scan, the start-up load
// and the clean-ups.
//
// Start-up reads only the header lines of every brush file: the writer puts
// the name, author, tags and values before "#brush_vals_b" and the stacks
// and forms after it, so the scan stops there and thousands of brushes load
// quickly. A brush is read completely the first time it is used
// (load_brush_file).
//
// Only the brush files ("*.obj") are loaded and only they are subject to
// the orphan rules: anything else the user keeps in the folder stays.
#include "brushes/brush_storage.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "brushes/brush_file.h"
#include "brushes/brush_library.h"
#include "brushes/brush_record_services.h"
#include "brushes/brush_shell_services.h"
#include "brushes/builtin_brushes.h"
#include "foundation/app_state_base.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/progress.h"
#include "foundation/text_lines.h"
#include "scene/file_lines.h"
#include "scene/scene_file_reader.h"
#include "scene/scene_guard.h"

namespace {

constexpr const char* k_brush_mask = "*.obj";

// The rest of the line after the keyword and its blank, verbatim.
std::string_view rest_after(std::string_view line, std::string_view keyword)
{
    // Skips exactly one character after the keyword, so further blanks stay in the result.
    // "#brush_tag" has 10 characters, so the text starts at index 11; a line of 11 characters or
    // fewer gives an empty view. The line must begin with the keyword itself.
    const size_t at = keyword.size() + 1;
    return line.size() > at ? line.substr(at) : std::string_view();
}

void copy_word(char* out, std::string_view word)
{
    // A view into the line has no terminating zero, so the word is copied to a string before
    // text_copy reads it.
    const std::string w(word);
    text_copy(out, w.c_str());
}

}  // namespace

// The folder name is appended directly to base_folder, which must therefore end in a separator.
// The result is the caller's buffer, so the call can stand as an argument of dir_list.
char* brushes_folder_path(char* out) { return text_join(out, app_state_base().base_folder, "brushes/"); }

char* previews_folder_path(char* out) { return text_join(out, app_state_base().base_folder, "brushes/previews/"); }

void refresh_file_lists()
{
    text256 folder;
    // Takes every file in the folder, while brush_files holds just the "*.obj" ones and is filled
    // by list_brush_files. Code that needs both lists current has to call both functions.
    g_brush_library.local_files = dir_list(brushes_folder_path(folder), "*.*", false);
    g_brush_library.local_previews = dir_list(previews_folder_path(folder), "*.*", false);
    g_brush_library.rebuild_category_names();
}

void list_brush_files()
{
    text256 folder;
    g_brush_library.brush_files = dir_list(brushes_folder_path(folder), k_brush_mask, false);
}

namespace {

// The machine identifier or one of the library's further own identifiers
// (empty ones never match) passes the test against the name.
bool any_own_identifier(const char* name, bool (*test)(const char* name, const char* id))
{
    // Zeroed first, so it reads as empty if an installed service writes nothing.
    text256 machine{};
    brush_record_services().machine_identifier(machine);
    if (machine[0] != 0 && test(name, machine)) return true;
    const cName_list& own = g_brush_library.own_identifiers;
    for (int i = 0; i < own.count(); ++i)
        if (own[i][0] != 0 && test(name, own[i])) return true;
    return false;
}

}  // namespace

bool is_own_file_name(const char* name) { return any_own_identifier(name, text_contains); }

// Kind 0 counts all brush files, 1 the own ones and 2 the others; another value counts none. Own
// here means the name starts with an own identifier, which is stricter than is_own_file_name,
// where it may stand anywhere in the name. The folder is listed afresh and the library's lists
// stay as they are.
int count_brush_files(int kind)
{
    text256 folder;
    const cName_list files = dir_list(brushes_folder_path(folder), k_brush_mask, false);
    int n = 0;
    for (int i = 0; i < files.count(); ++i) {
        const bool own = any_own_identifier(files[i], text_starts_with);
        if (kind == 0 || (kind == 1 && own) || (kind == 2 && !own)) ++n;
    }
    return n;
}

int count_own_brush_files()
{
    // An already filled list is used as it stands, so the count reflects the last listing rather
    // than the folder at this moment.
    if (g_brush_library.local_files.empty()) refresh_file_lists();
    int n = 0;
    for (int i = 0; i < g_brush_library.local_files.count(); ++i)
        if (is_own_file_name(g_brush_library.local_files[i])) ++n;
    return n;
}

bool scan_brush_file_header(const char* path, cBrush& brush)
{
    cFile_lines lines(k_file_line_cap);
    if (!path || !lines.open(path)) return false;
    std::string raw;
    std::vector<std::string_view> words;
    bool tag_read = false;
    while (lines.next(raw)) {
        const std::string_view line = strip_carriage_returns(raw);
        // The words are views into raw, so they hold only until the next line is read; whatever
        // the brush keeps must be copied out within this pass.
        split_words(line, words);
        if (words.empty()) continue;
        const std::string_view key = words[0];
        if (key == "#brush_vals_f") {
            set_loaded_brush_floats(brush, float_words(words, 1));
        } else if (key == "#brush_new") {
            if (words.size() > 1) copy_word(brush.name, words[1]);
        } else if (key == "#brush_author_mac") {
            if (words.size() > 1) copy_word(brush.author_id, words[1]);
        } else if (key == "#brush_tag") {
            add_loaded_tag(brush, rest_after(line, key), tag_read);
        } else if (key == "#brush_sortnum") {
            int64_t n = 0;
            // The bounds are those of int32_t, so the cast below keeps the value. A missing or
            // rejected word leaves sort_number as it was.
            if (words.size() > 1 && word_to_integer(words[1], INT32_MIN, INT32_MAX, n))
                brush.sort_number = static_cast<int32_t>(n);
        } else if (key == "#brush_vals_b") {
            set_loaded_brush_bytes(brush, byte_words(words, 1));
            // Set only when the scan reaches this line. A file that ends earlier still returns
            // true but keeps the load_state it came with, so the result says that the file was
            // opened, not that its header was complete.
            brush.load_state = 2;
            break;
        }
    }
    return true;
}

// Either flag starts the same full pass; with both false nothing happens. A preview stays when its
// name without extension occurs in some entry of local_files, so "oak.tga" is kept by "oak.obj".
// That list must be current: with an empty one no preview would find a match.
void delete_stale_previews(bool a, bool b)
{
    if (!a && !b) return;
    text256 folder;
    previews_folder_path(folder);
    const cName_list previews = dir_list(folder, "*.*", false);
    for (int i = 0; i < previews.count(); ++i) {
        text256 stem, path;
        path_strip_ext(previews[i], stem);
        if (g_brush_library.local_files.any_contains(stem)) continue;
        text_join(path, folder, previews[i]);
        if (file_delete(path)) log_value("Stale brush preview deleted", previews[i], "");
    }
    g_brush_library.local_previews = dir_list(folder, "*.*", false);
}

cName_list private_brush_files(bool as_previews)
{
    cName_list out;
    for (const cBrush& brush : g_brush_library.brushes) {
        // The count is tested first because a record may hold fewer byte values than this index
        // needs; such a brush counts as not private.
        if (brush.byte_params.count <= k_brush_private || brush.byte(k_brush_private) == 0) continue;
        if (as_previews) {
            text256 name;
            out.add(path_replace_ext(brush.file_name, name, ".tga"));
        } else {
            out.add(brush.file_name);
        }
    }
    return out;
}

// Deletes brush files that no longer belong in the folder, by one rule for own files and another
// for the rest. The records in lib.brushes must already be complete, because an own file that no
// record names is deleted. The lists are read anew before, to judge what is on disk, and after, to
// drop the deleted names.
void delete_orphan_files()
{
    cBrush_library& lib = g_brush_library;
    refresh_file_lists();
    list_brush_files();
    const cName_list privates = private_brush_files(false);
    text256 folder;
    brushes_folder_path(folder);
    for (int i = 0; i < lib.brush_files.count(); ++i) {
        const char* name = lib.brush_files[i];
        bool orphan = false;
        if (is_own_file_name(name)) {
            orphan = true;
            for (const cBrush& brush : lib.brushes)
                if (text_contains(brush.file_name, name)) {
                    orphan = false;
                    break;
                }
        } else {
            // Any one of three reasons removes a file that is not the user's own. An empty server
            // list switches its rule off, so a list that was not fetched does not condemn every
            // file.
            orphan = (lib.official_only && !text_contains(name, k_official_author_id)) ||
                     (!lib.server_files.empty() && !lib.server_files.any_contains(name)) ||
                     (lib.remove_copied_private && privates.contains(name));
        }
        if (!orphan) continue;
        text256 path;
        text_join(path, folder, name);
        if (file_delete(path)) log_value("Brush file deleted by the clean-up", name, "");
    }
    refresh_file_lists();
    list_brush_files();
}

void load_brush_library(bool show_progress)
{
    cBrush_library& lib = g_brush_library;
    lib.loaded = 0;
    brush_shell_services().library_load_started();
    refresh_file_lists();
    // Needs the local_files just refreshed, and renews local_previews, which the loop below uses
    // to choose the icon paths.
    delete_stale_previews(true, true);
    list_brush_files();

    text256 brushes_folder, previews_folder;
    brushes_folder_path(brushes_folder);
    previews_folder_path(previews_folder);
    // The records are built apart and joined to the list at once: the brush
    // list changes under the scene guard, and no progress is drawn under it.
    std::vector<cBrush> scanned;
    const int n = lib.brush_files.count();
    scanned.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const char* name = lib.brush_files[i];
        // With 4 files this runs 0, 0.25, 0.5, 0.75 and reaches 1 after the loop. An empty folder
        // skips the loop, so there is no division by zero.
        lib.load_fraction = static_cast<float>(i) / static_cast<float>(n);
        if (show_progress) report_progress("Loading brushes", n, i, 0, 1, 1);
        scanned.emplace_back(0);
        cBrush& brush = scanned.back();
        brush.relink_forms();
        brush.tags.assign(1, {});
        // Set before the scan, so a file without a tag line still has one category.
        text_copy(brush.tags[0].data(), k_unsorted_category);
        text_copy(brush.file_name, name);
        text256 path, stem;
        text_join(path, brushes_folder, name);
        path_strip_ext(name, stem);
        if (lib.local_previews.any_contains(stem)) {
            text256 picture;
            path_replace_ext(name, picture, ".tga");
            text_join(brush.icon_path, previews_folder, picture);
        }
        // An unreadable file is logged but its record stays in the list with the defaults and the
        // file name set above.
        if (!scan_brush_file_header(path, brush)) log_value("Brush file could not be read", path, "");
    }
    lib.load_fraction = 1.0f;
    {
        cScene_guard guard;
        // Growing once for all new records avoids repeated reallocation while the scene guard is
        // held.
        lib.brushes.reserve(lib.brushes.size() + scanned.size());
        for (cBrush& brush : scanned) lib.brushes.push_back(std::move(brush));
    }
    brush_shell_services().rebuild_panels(k_panel_brush_library);
    create_builtin_brushes();
    // The index is checked against both ends, since a negative or outdated one must not reach
    // select.
    if (lib.builtin_round_index >= 0 && lib.builtin_round_index < static_cast<int>(lib.brushes.size()))
        lib.select(lib.builtin_round_index);
    brush_shell_services().rebuild_panels(k_panel_brush_library);
    // Has to follow the joining of the scanned records, whose file names protect the user's own
    // files. The library is reported as loaded only once the clean-up has finished.
    delete_orphan_files();
    lib.loaded = 1;
    brush_shell_services().library_load_finished();
}
