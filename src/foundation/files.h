#pragma once
// Paths, small file operations, sorted folder listings, folder clean-ups,
// ZIP archives of listed files and opening files with the desktop.
// Paths are text256 texts; "/" is the separator written, and both '\' and
// '/' are accepted wherever a separator is searched. A folder text ends with
// its separator.
#include "foundation/name_list.h"
#include "foundation/text.h"

// Asks the desktop to open an existing file or folder, or an http(s) address,
// with its associated program (xdg-open, started without a shell; the child
// is reaped in the background). Nothing for the empty text; refuses texts
// that begin with '-' and files that do not exist. True when the opener started.
bool shell_open(const char* text);

// ---- paths (the source is not changed; dst is a text256) ------------------

// dst = src up to and including its last separator that comes before its
// final character ("" when there is none): a path ending with a separator
// gives its parent folder. Returns dst.
char* path_folder(const char* src, char* dst);
// dst = the part after the last separator (all of src when there is none),
// without its extension (as path_strip_ext) unless keep_ext. Returns dst.
char* path_file_name(const char* src, char* dst, bool keep_ext);
// dst = src without its last four characters when src is longer than four
// characters and the fourth from the end is '.'; otherwise dst = src.
char* path_strip_ext(const char* src, char* dst);
// dst = path_strip_ext(src) followed by ext (given with its dot, ".zip").
char* path_replace_ext(const char* src, char* dst, const char* ext);

// ---- files ------------------------------------------------------------------

// True when path names something that opens for reading and is not a folder.
bool file_exists(const char* path);
// Deletes the file (not a folder); true on success.
bool file_delete(const char* path);
// Renames from to to; true on success. Without replace it fails when
// something exists at to (never overwrites); with replace an existing file
// at to is replaced.
bool file_move(const char* from, const char* to, bool replace);

// ---- folders ------------------------------------------------------------------
// A folder text ends with its separator (one is added when missing); the
// empty text is the current folder.

// The folder's entries whose names match mask (shell wildcards, case
// ignored; "*.*" matches every name), sorted byte-wise ascending. Folders,
// "." and ".." included, are listed as "[name]" only when include_folders.
// Names of 254 or more bytes are skipped. A missing folder gives an empty list.
cName_list dir_list(const char* folder, const char* mask, bool include_folders);
// Deletes every file (not folder) of the folder whose name matches mask.
void dir_delete_files(const char* folder, const char* mask);
// Deletes the first first_count and the last last_count files of the
// folder's sorted "*.*" listing (each at most once); the others stay.
void dir_delete_files_at_ends(const char* folder, int first_count, int last_count);
// The number of files (not folders) in the folder.
int dir_count_files(const char* folder);
// Creates the folder (mode 0755 before the umask) when it is missing; one
// level only. Failures (it exists, no parent, no permission) are ignored:
// the caller's first file in it reports what went wrong.
void create_folder(const char* path);

// ---- archives ---------------------------------------------------------------

// Writes a ZIP archive at archive_path holding the listed files, each read
// from the archive's folder (path_folder of archive_path) and stored under its
// listed name with the default compression. Names that hold a separator
// ('/' or '\') or ".." are refused, files that cannot be read are skipped;
// both are logged. The archive goes to a temporary name beside its target and
// is renamed into place, so a failure never leaves half an archive. The
// process's current folder is not changed. True when every name was stored
// and the archive written; false when anything was skipped (the archive of
// the rest is still written) or the archive could not be written.
bool zip_files(const char* archive_path, const cName_list& names);

// ---- the desktop opener -------------------------------------------------------

// What shell_open starts once a text has passed its checks: the default
// starts xdg-open with the text as its one argument and reaps it in the
// background. Tests install a recording opener so that links can be clicked
// without starting a desktop program; nullptr restores the default. Install
// before the UI runs; shell_open is called on the main thread.
class cDesktop_opener {
public:
    virtual ~cDesktop_opener() = default;
    // True when the opener started.
    virtual bool open(const char* target);
};
void install_desktop_opener(cDesktop_opener* opener);
