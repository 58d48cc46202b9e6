// Fuzz target: the foundation's ZIP archive of listed files (zip_files).
// The input describes up to eight listed names, each with what stands in the
// folder under that name (a file with given bytes, nothing, a folder or a
// named pipe); names are raw bytes, so separators, "..", blanks and bytes
// outside ASCII all occur. Checks: the call returns true exactly when every
// listed name was a plain file name of a regular file listed once, and the
// archive, read back with the ZIP library, holds exactly those files with
// their bytes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/files.h"
#include "foundation/name_list.h"
#include "fuzz/support/fuzz_input.h"

namespace {

enum eEntry_kind { entry_file = 0, entry_missing = 1, entry_folder = 2, entry_pipe = 3 };

struct cEntry {
    std::string name;
    int kind;
    std::string bytes;
};

std::vector<cEntry> decode(const uint8_t* data, size_t size)
{
    std::vector<cEntry> entries;
    size_t at = 0;
    while (entries.size() < 8 && size - at >= 2) {
        cEntry e;
        e.kind = data[at] & 3;
        size_t len = data[at + 1];
        at += 2;
        len = std::min(len, size - at);
        e.name.assign(reinterpret_cast<const char*>(data + at), len);
        at += len;
        // A name ends at its first zero byte, as the name list keeps it.
        e.name.resize(std::strlen(e.name.c_str()));
        if (size - at >= 2) {
            size_t n = size_t{data[at]} | size_t{data[at + 1]} << 8;
            at += 2;
            n = std::min(n, size - at);
            e.bytes.assign(reinterpret_cast<const char*>(data + at), n);
            at += n;
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

bool plain_name(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

bool write_file(const std::string& path, const std::string& bytes)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return ::close(fd) == 0 && ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<cEntry> entries = decode(data, size);
    const std::string folder = fuzz_scratch_folder() + "zip/";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    if (!std::filesystem::create_directory(folder, ec)) fuzz_fail("cannot create the zip folder");

    // What stands in the folder: the first entry naming a plain name makes it.
    std::map<std::string, std::string> files;  // regular files and their bytes
    std::set<std::string> made;
    std::set<std::string> folders;
    made.insert(".");  // the folder itself
    for (const cEntry& e : entries) {
        if (!plain_name(e.name) || made.count(e.name)) continue;
        const std::string path = folder + e.name;
        bool ok = true;
        if (e.kind == entry_file) {
            ok = write_file(path, e.bytes);
            if (ok) files[e.name] = e.bytes;
        } else if (e.kind == entry_folder) {
            ok = ::mkdir(path.c_str(), 0755) == 0;
            folders.insert(e.name);
        } else if (e.kind == entry_pipe) {
            ok = ::mkfifo(path.c_str(), 0644) == 0;
        }
        if (!ok) fuzz_fail("cannot make an entry of the zip folder");
        if (e.kind != entry_missing) made.insert(e.name);
    }

    cName_list names;
    std::set<std::string> listed;
    bool all_added = true;
    for (const cEntry& e : entries) {
        names.add(e.name.c_str());
        const bool added = plain_name(e.name) && files.count(e.name) && !listed.count(e.name);
        if (added)
            listed.insert(e.name);
        else
            all_added = false;
    }

    const std::string archive_path = folder + "out.zip";
    const bool result = zip_files(archive_path.c_str(), names);
    // A folder standing under the archive's own name cannot be replaced: the
    // call fails and the folder stays.
    if (folders.count("out.zip")) {
        if (result) fuzz_fail("zip_files reported writing over a folder");
        if (!std::filesystem::is_directory(archive_path, ec)) fuzz_fail("the folder under the archive's name went");
        return 0;
    }
    if (result != all_added) fuzz_fail("zip_files reported the wrong outcome");

    int error = 0;
    zip_t* archive = zip_open(archive_path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) fuzz_fail("the archive written does not open");
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count != static_cast<zip_int64_t>(listed.size())) fuzz_fail("the archive holds the wrong number of files");
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!raw || !listed.count(raw)) fuzz_fail("the archive holds a file not listed");
        const std::string& expected = files[raw];
        zip_stat_t st;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 || st.size != expected.size())
            fuzz_fail("an archived file has the wrong size");
        zip_file_t* f = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!f) fuzz_fail("an archived file does not open");
        std::string got(expected.size(), '\0');
        const zip_int64_t r = zip_fread(f, got.data(), got.size());
        zip_fclose(f);
        if (r != static_cast<zip_int64_t>(expected.size()) || got != expected)
            fuzz_fail("an archived file has the wrong bytes");
    }
    zip_discard(archive);
    return 0;
}
