// Paths, small file operations, folder listings and clean-ups on Linux.
// (zip_files is in zip_files.cpp, shell_open in platform_linux.cpp.)
#include "foundation/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

// The folder text as a prefix for its entries' paths: "" stays "" (the
// current folder) and a missing final '/' is added.
std::string entry_prefix(const char* folder)
{
    std::string f = folder ? folder : "";
    if (!f.empty() && f.back() != '/') f += '/';
    return f;
}

bool mask_matches(const char* mask, const char* name)
{
    // "*.*" is every name, as in the Windows file search (names without a dot too).
    if (std::strcmp(mask, "*.*") == 0) return true;
    return fnmatch(mask, name, FNM_CASEFOLD) == 0;
}

// A folder is a folder also when reached through a symbolic link.
bool entry_is_folder(int dir_fd, const dirent* e)
{
    if (e->d_type == DT_DIR) return true;
    if (e->d_type != DT_UNKNOWN && e->d_type != DT_LNK) return false;
    struct stat st;
    return fstatat(dir_fd, e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

// Names of 254 or more bytes do not fit a text256 with their brackets.
constexpr size_t k_max_entry_name = 253;

} // namespace

// ---- paths --------------------------------------------------------------------

char* path_folder(const char* src, char* dst)
{
    text256 t;
    text_copy(t, src);
    int cut = -1;
    for (int i = text_length(t) - 2; i >= 0; --i) {
        if (is_separator(t[i])) {
            cut = i;
            break;
        }
    }
    t[cut + 1] = 0;
    return text_copy(dst, t);
}

char* path_strip_ext(const char* src, char* dst)
{
    text256 t;
    text_copy(t, src);
    int len = text_length(t);
    if (len > 4 && t[len - 4] == '.') t[len - 4] = 0;
    return text_copy(dst, t);
}

char* path_file_name(const char* src, char* dst, bool keep_ext)
{
    text256 t;
    text_copy(t, src);
    const char* name = t;
    for (const char* p = t; *p; ++p)
        if (is_separator(*p)) name = p + 1;
    if (keep_ext) return text_copy(dst, name);
    return path_strip_ext(name, dst);
}

char* path_replace_ext(const char* src, char* dst, const char* ext)
{
    text256 stem;
    path_strip_ext(src, stem);
    return text_join(dst, stem, ext);
}

// ---- files --------------------------------------------------------------------

bool file_exists(const char* path)
{
    if (!path || !path[0]) return false;
    // O_NONBLOCK: a named pipe opens at once instead of waiting for a writer.
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    ::close(fd);
    return ok;
}

bool file_delete(const char* path) { return path && path[0] && ::unlink(path) == 0; }

bool file_move(const char* from, const char* to, bool replace)
{
    if (!from || !to || !from[0] || !to[0]) return false;
    // rename() replaces an existing file in one step, so a failed move never
    // loses the old target (deleting it first would).
    if (replace) return std::rename(from, to) == 0;
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    // File systems without RENAME_NOREPLACE refuse the flag with EINVAL; there
    // the target is checked first (a target appearing in between is replaced).
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    struct stat st;
    if (lstat(to, &st) == 0 || errno != ENOENT) return false;
    return std::rename(from, to) == 0;
}

// ---- folders --------------------------------------------------------------------

cName_list dir_list(const char* folder, const char* mask, bool include_folders)
{
    cName_list out;
    if (!mask) return out;
    std::string dir = folder && folder[0] ? folder : ".";
    DIR* d = opendir(dir.c_str());
    if (!d) return out;
    int fd = dirfd(d);
    text256 bracketed;
    while (const dirent* e = readdir(d)) {
        if (std::strlen(e->d_name) > k_max_entry_name) continue;
        if (!mask_matches(mask, e->d_name)) continue;
        if (entry_is_folder(fd, e)) {
            if (!include_folders) continue;
            text256 open;
            text_join(open, "[", e->d_name);
            out.add(text_join(bracketed, open, "]"));
        } else {
            out.add(e->d_name);
        }
    }
    closedir(d);
    out.sort(false);
    return out;
}

void dir_delete_files(const char* folder, const char* mask)
{
    cName_list files = dir_list(folder, mask, false);
    std::string prefix = entry_prefix(folder);
    for (int i = 0; i < files.count(); ++i) file_delete((prefix + files[i]).c_str());
}

void dir_delete_files_at_ends(const char* folder, int first_count, int last_count)
{
    cName_list files = dir_list(folder, "*.*", false);
    int n = files.count();
    int first = first_count < 0 ? 0 : (first_count > n ? n : first_count);
    int last = last_count < 0 ? 0 : (last_count > n ? n : last_count);
    std::string prefix = entry_prefix(folder);
    // Each file once, also when the two ends overlap.
    for (int i = 0; i < n; ++i)
        if (i < first || i >= n - last) file_delete((prefix + files[i]).c_str());
}

int dir_count_files(const char* folder) { return dir_list(folder, "*.*", false).count(); }

void create_folder(const char* path)
{
    if (!path || !path[0]) return;
    (void)mkdir(path, 0755);
}
