#pragma once
// A fresh folder under the system's temporary folder for one test, removed
// with everything in it when the test ends. path() ends with "/".
#include <string>

class cTemp_folder {
public:
    cTemp_folder();
    ~cTemp_folder();
    cTemp_folder(const cTemp_folder&) = delete;
    cTemp_folder& operator=(const cTemp_folder&) = delete;

    const std::string& path() const { return path_; }
    // path() + name
    std::string file(const std::string& name) const { return path_ + name; }
    // Writes a file below the folder (sub-folders must exist).
    void write(const std::string& name, const std::string& content) const;
    // Reads a whole file; empty when it cannot be read.
    static std::string read(const std::string& full_path);
    void make_folder(const std::string& name) const;
    // How many entries a folder holds (files a failed write may have left).
    static int files_in(const std::string& folder);

private:
    std::string path_;
};
