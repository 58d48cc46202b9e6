// zip_files: a ZIP archive of listed files of the archive's folder (libzip).
// It never changes the current folder (names are opened relative to the
// archive's folder), refuses names that could reach
// outside that folder, skips unreadable files instead of abandoning the
// archive, and writes through a temporary file so a failure never leaves an
// invalid archive in place.
#include "foundation/files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include "foundation/atomic_file.h"
#include "foundation/log.h"

namespace {

const char* const k_log_name = "zip files";

void log_name_problem(const char* what, const char* name)
{
    text256 line;
    text_join(line, what, name);
    log_error(k_log_name, line);
}

// A listed name is a plain file name of the folder: no separator, no "..".
bool name_allowed(const char* name)
{
    return std::strchr(name, '/') == nullptr && std::strchr(name, '\\') == nullptr &&
           std::strstr(name, "..") == nullptr;
}

// Reads a regular file of the folder whole into a malloc'd buffer (libzip
// frees it). False when it cannot be opened, is not a regular file or a read fails.
bool read_whole(int dir_fd, const char* name, void*& data, zip_uint64_t& size, time_t& mtime)
{
    data = nullptr;
    size = 0;
    if (!name[0]) return false;
    // O_NONBLOCK: a named pipe must not wait for a writer (it is refused below).
    int fd = ::openat(dir_fd, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    mtime = st.st_mtime;
    size_t cap = st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    size_t used = 0;
    char* buf = static_cast<char*>(std::malloc(cap + 1));
    bool ok = buf != nullptr;
    while (ok) {
        if (used == cap) {
            // The file grew since fstat (or reports no size): make room.
            size_t bigger = cap < 4096 ? 4096 : cap * 2;
            char* grown = static_cast<char*>(std::realloc(buf, bigger + 1));
            if (!grown) {
                ok = false;
                break;
            }
            buf = grown;
            cap = bigger;
        }
        ssize_t r = ::read(fd, buf + used, cap - used);
        if (r < 0) {
            if (errno == EINTR) continue;
            ok = false;
        } else if (r == 0) {
            break;
        } else {
            used += static_cast<size_t>(r);
        }
    }
    ::close(fd);
    if (!ok) {
        std::free(buf);
        return false;
    }
    data = buf;
    size = used;
    return true;
}

// libzip writes no file for an archive without entries, so the empty archive
// (its end-of-central-directory record alone) is written here.
bool write_empty_archive(const std::string& path)
{
    static const unsigned char k_empty_zip[22] = {'P', 'K', 5, 6};
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(k_empty_zip, 1, sizeof k_empty_zip, f) == sizeof k_empty_zip;
    ok = std::fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

} // namespace

bool zip_files(const char* archive_path, const cName_list& names)
{
    if (!archive_path || !archive_path[0]) {
        log_error(k_log_name, "no archive name");
        return false;
    }
    cAtomic_file target(archive_path, false);
    if (!target.ok()) {
        log_name_problem("cannot write ", archive_path);
        return false;
    }

    text256 folder;
    path_folder(archive_path, folder);
    int dir_fd = ::open(folder[0] ? folder : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    int error = 0;
    zip_t* archive = zip_open(target.temp_path().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        if (dir_fd >= 0) ::close(dir_fd);
        log_name_problem("cannot create ", archive_path);
        return false;
    }

    bool skipped = false;
    int added = 0;
    for (int i = 0; i < names.count(); ++i) {
        const char* name = names[i];
        if (!name_allowed(name)) {
            log_name_problem("refused a name with a separator or \"..\": ", name);
            skipped = true;
            continue;
        }
        void* data = nullptr;
        zip_uint64_t size = 0;
        time_t mtime = 0;
        if (dir_fd < 0 || !read_whole(dir_fd, name, data, size, mtime)) {
            log_name_problem("skipped a file that cannot be read: ", name);
            skipped = true;
            continue;
        }
        // With freep set the source owns the buffer from here on; libzip
        // ignores (and would never free) the buffer of an empty file.
        if (size == 0) {
            std::free(data);
            data = nullptr;
        }
        zip_source_t* source = zip_source_buffer(archive, data, size, data ? 1 : 0);
        if (!source) {
            std::free(data);
            log_name_problem("skipped a file that cannot be added: ", name);
            skipped = true;
            continue;
        }
        zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_ENC_GUESS);
        if (index < 0) {
            zip_source_free(source);
            log_name_problem("skipped a file that cannot be added: ", name);
            skipped = true;
            continue;
        }
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), mtime, 0);
        ++added;
    }
    if (dir_fd >= 0) ::close(dir_fd);

    bool written;
    if (added == 0) {
        zip_discard(archive);
        written = write_empty_archive(target.temp_path());
    } else {
        written = zip_close(archive) == 0;
        if (!written) {
            log_error(k_log_name, zip_strerror(archive));
            zip_discard(archive);
        }
    }
    if (!written || !target.commit()) {
        log_name_problem("cannot write ", archive_path);
        return false;
    }
    return !skipped;
}
