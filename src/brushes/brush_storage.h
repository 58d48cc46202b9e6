#pragma once
// The brush library's folder: the brushes folder (program folder +
// "brushes/") with one brush-library file per brush ("*.obj", any case), its
// "previews/" subfolder with one 128 x 128 picture per brush file, the
// library's file lists, the start-up load that reads only the header lines
// of every brush file, and the clean-ups of stale previews and orphan files.
//
// Everything here works on g_brush_library and runs on the main thread.
// The brush list changes under the scene guard (g_app_mutex), which is
// never held while progress is drawn.
#include "brushes/brush.h"
#include "foundation/name_list.h"

// Program folder + "brushes/" and + "brushes/previews/", into out (a text256).
char* brushes_folder_path(char* out);
char* previews_folder_path(char* out);

// local_files and local_previews re-listed ("*.*"), then the category names rebuilt.
void refresh_file_lists();
// brush_files: the brush files of the brushes folder ("*.obj", any case).
void list_brush_files();
// Number of brush files: kind 0 all, 1 those whose name begins with an own
// identifier, 2 the others.
int count_brush_files(int kind);
// Number of local_files entries containing an own identifier (the lists
// are refreshed first when empty).
int count_own_brush_files();
// True when the name contains the machine identifier or one of the
// library's further own identifiers.
bool is_own_file_name(const char* name);

// The header of a brush file into the brush, line by line up to the first
// "#brush_vals_b": the float values, the name (its first word), the author,
// the tags (the first replaces the brush's tags; new ones join the library's
// categories), the sort number, then the byte values, and load_state = 2.
// A file without "#brush_vals_b" leaves load_state as it was. False when the
// file cannot be opened.
bool scan_brush_file_header(const char* path, cBrush& brush);

// The start-up load: the file lists, the stale previews deleted, one
// header-only record per brush file (with its preview picture when one is
// listed), progress "Loading brushes" when asked; then the built-in brushes,
// "Round" selected, and the orphan files deleted. Main thread; holds no
// lock while it draws progress.
void load_brush_library(bool show_progress);

// When a or b is set: every file of the previews folder whose name without
// extension is not contained in any entry of local_files is deleted;
// local_previews is re-listed afterwards.
void delete_stale_previews(bool a, bool b);

// The file names of the library brushes whose "Private brush" byte is set,
// with ".tga" in place of the extension when asked.
cName_list private_brush_files(bool as_previews);

// The clean-up at the end of every load, over the brush files only (other
// files of the folder are never touched): an own file (is_own_file_name)
// goes when no library brush's file name contains it; another author's
// file goes when it is not official and official_only is on, when
// server_files is not empty and no entry of it contains the name, or when
// remove_copied_private is on and it is a private brush file. The file
// lists are refreshed first and after.
void delete_orphan_files();
