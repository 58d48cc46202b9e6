// The dialogs through zenity. Every text goes in one "--option=value"
// argument, so a title or message beginning with '-' is never read as an
// option, and messages are shown without markup, so '<' and '&' show as
// typed.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

#include "app/platform/child_process.h"
#include "app/platform/dialogs.h"
#include "foundation/log.h"
#include "foundation/text.h"

namespace {

constexpr int k_zenity_ok = 0;
constexpr int k_zenity_cancel = 1;

// File choosers open now (the main thread waits in one; workers read it).
std::atomic<int> g_file_dialogs_open{0};

struct cFile_dialog_open {
    cFile_dialog_open() { g_file_dialogs_open.fetch_add(1, std::memory_order_acq_rel); }
    ~cFile_dialog_open() { g_file_dialogs_open.fetch_sub(1, std::memory_order_acq_rel); }
};

// Runs zenity; on OK gives its first output line. False on cancel and on
// every failure (logged, except the cancel).
bool run_zenity(std::vector<std::string> args, std::string* answer)
{
    args.insert(args.begin(), "zenity");
    std::string output;
    const int status = run_and_read_output(args, &output);
    if (status == k_program_not_started) {
        log_error("dialog", "zenity cannot be started (is it installed?)");
        return false;
    }
    if (status == k_zenity_cancel) return false;
    if (status != k_zenity_ok) {
        log_error("dialog", "zenity failed");
        return false;
    }
    const size_t end = output.find('\n');
    *answer = output.substr(0, end);
    return true;
}

// Copies a chosen path into the caller's buffer, or "" when it does not fit.
char* give_path(char* out, const std::string& path)
{
    out[0] = 0;
    if (path.size() > static_cast<size_t>(k_text256_max)) {
        log_error("dialog", "the chosen path is longer than 255 characters");
        return out;
    }
    text_copy(out, path.c_str());
    return out;
}

bool ends_with_ignoring_case(const std::string& text, const char* tail)
{
    const size_t n = std::strlen(tail);
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, tail) == 0;
}

bool path_exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

} // namespace

bool file_dialog_open() { return g_file_dialogs_open.load(std::memory_order_acquire) != 0; }

char* choose_open_file(char* out, int kind, const char* title)
{
    const cFile_dialog_open open;
    out[0] = 0;
    std::vector<std::string> args = {"--file-selection", std::string("--title=") + (title ? title : "")};
    if (kind == k_file_kind_scene) args.push_back("--file-filter=scenes or brushes as *.obj | *.obj *.OBJ");
    if (kind == k_file_kind_image)
        args.push_back("--file-filter=bmp,png,jpg | *.bmp *.png *.jpg *.BMP *.PNG *.JPG");
    std::string path;
    if (!run_zenity(args, &path) || path.empty()) return out;
    return give_path(out, path);
}

char* choose_save_file(char* out, int kind)
{
    const cFile_dialog_open open;
    out[0] = 0;
    std::vector<std::string> args = {"--file-selection", "--save", "--confirm-overwrite"};
    const char* ext = "";
    if (kind == k_file_kind_scene) {
        args.push_back("--file-filter=Obj Files (*.obj) | *.obj *.OBJ");
        ext = ".obj";
    }
    if (kind == k_file_kind_tga) {
        args.push_back("--file-filter=Tga images (*.tga) | *.tga *.TGA");
        ext = ".tga";
    }
    std::string path;
    if (!run_zenity(args, &path) || path.empty()) return out;
    if (ext[0] && !ends_with_ignoring_case(path, ext)) {
        path += ext;
        // The dialog confirmed the name as typed; the name with its extension
        // is another file, which may exist.
        if (path_exists(path)) {
            std::string yes;
            const std::vector<std::string> question = {"--question", "--no-markup",
                                                       "--text=" + path + " already exists.\nDo you want to replace it?"};
            if (!run_zenity(question, &yes)) return out;
        }
    }
    return give_path(out, path);
}

char* choose_folder(char* out)
{
    const cFile_dialog_open open;
    out[0] = 0;
    std::string path;
    if (!run_zenity({"--file-selection", "--directory", "--title=Browse for folder..."}, &path) || path.empty())
        return out;
    return give_path(out, path);
}

void show_message(const char* text, const char* caption)
{
    if (!text) text = "";
    if (!caption) caption = "";
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
    std::string ignored;
    run_zenity({"--info", "--no-markup", std::string("--title=") + caption, std::string("--text=") + text}, &ignored);
}
