/*
 * Builds each message as one line of text and passes it to emit_line, which echoes it to standard
 * output and then appends it to the file named by log_path in the application state. While that
 * path is empty, lines go to standard output only, so open_log_file has to run before messages can
 * reach the file. One mutex covers both the echo and the append, which keeps the lines in the same
 * order in both places.
 */
#include "foundation/log.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

#include "foundation/app_state_base.h"
#include "foundation/services.h"
#include "foundation/text.h"

const char* const k_product_web_address = "https://ovravantry.example";

namespace {

std::mutex g_log_mutex;

bool write_all(int fd, const char* data, size_t n)
{
    while (n > 0) {
        // write may take fewer bytes than asked for, so the loop goes on with the remainder.
        ssize_t w = ::write(fd, data, n);
        if (w < 0) return false;
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Writes one finished line (without its "\n") to stdout and appends it to the log.
void emit_line(const char* line)
{
    char buf[k_text256_size + 1];
    size_t n = std::strlen(line);
    // Longer text is cut to leave room for the newline. The buffer gets no terminating zero, so
    // the output calls below work with the length n + 1.
    if (n > static_cast<size_t>(k_text256_max)) n = k_text256_max;
    std::memcpy(buf, line, n);
    buf[n] = '\n';

    std::lock_guard<std::mutex> lock(g_log_mutex);
    std::fwrite(buf, 1, n + 1, stdout);
    std::fflush(stdout);
    const char* path = app_state_base().log_path;
    if (path[0] == 0) return;
    int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    // The echo is already done, so a failed open loses only the file's copy of the line.
    if (fd < 0) return;
    // One write per line: lines from different threads never interleave.
    write_all(fd, buf, n + 1);
    ::close(fd);
}

} // namespace

void open_log_file()
{
    cApp_state_base& app = app_state_base();
    text_join(app.log_path, app.base_folder, "user/log_file.txt");
    // Numbers in texts and files carry decimal points from here on.
    std::setlocale(LC_NUMERIC, "C");

    text256 header;
    text256 t;
    text_join(t, "[ Ovra log file | ", k_product_web_address);
    // The header carries its own newline because it goes straight to write_all; it is neither
    // finished nor echoed by emit_line.
    text_join(header, t, " ]\n");

    // Held to the end of the function, so nothing below may call a log function: emit_line locks
    // the same non-recursive mutex.
    std::lock_guard<std::mutex> lock(g_log_mutex);
    // O_CREAT makes the file but not its folder, which has to exist already.
    int fd = ::open(app.log_path, O_WRONLY | O_TRUNC | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    write_all(fd, header, std::strlen(header));
    ::close(fd);
}

void log_message(const char* text) { emit_line(text); }

void log_value(const char* name, const char* text, const char* text2)
{
    text256 a, b;
    text_join(a, name, ": ");
    text_join(b, a, text);
    text_add(b, " ");
    text_add(b, text2);
    emit_line(b);
}

void log_int(const char* name, int n, const char* text)
{
    text256 a;
    text_join(a, name, ": ");
    text_add_int(a, n);
    text_add(a, " ");
    text_add(a, text);
    emit_line(a);
}

void log_float(const char* name, float x, const char* text)
{
    text256 a;
    text_join(a, name, ": ");
    text_add_float(a, x);
    text_add(a, " ");
    text_add(a, text);
    emit_line(a);
}

void log_section(const char* name)
{
    text256 a;
    // The leading newline travels in the same buffer as the title, so no other thread's line can
    // land between the blank line and the title.
    text_join(a, "\n[ ", name);
    text_add(a, " ]");
    emit_line(a);
}

void log_error(const char* name, const char* text)
{
    text256 a;
    text_join(a, "# ", name);
    text_add(a, " error ");
    text_add(a, text);
    emit_line(a);
}

void log_done(const char* name)
{
    text256 a;
    text_join(a, "# ", name);
    text_add(a, " +");
    emit_line(a);
}

void log_and_notify(const char* text, int kind, float seconds)
{
    emit_line(text);
    // emit_line has released the log mutex by now, so code reached through the post may itself
    // log.
    if (ui_services_installed()) post_ui_message(text, kind, seconds, "");
}
