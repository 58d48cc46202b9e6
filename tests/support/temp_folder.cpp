/*
 * Creates a uniquely named folder on construction and removes it with its contents on destruction;
 * read and files_in are given paths, not names inside it.
 */
#include "support/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

cTemp_folder::cTemp_folder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/ovra-test-XXXXXX";
    // mkdtemp overwrites the six X's in place, so pattern then holds the real name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern + "/";
}

cTemp_folder::~cTemp_folder()
{
    // With ec, a failed removal is not thrown from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void cTemp_folder::write(const std::string& name, const std::string& content) const
{
    std::ofstream out(file(name), std::ios::binary);
    out << content;
}

std::string cTemp_folder::read(const std::string& full_path)
{
    std::ifstream in(full_path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void cTemp_folder::make_folder(const std::string& name) const { std::filesystem::create_directories(file(name)); }

int cTemp_folder::files_in(const std::string& folder)
{
    int n = 0;
    // Counts direct entries, subfolders included; a missing folder throws.
    for (auto& e : std::filesystem::directory_iterator(folder)) {
        (void)e;
        ++n;
    }
    return n;
}
