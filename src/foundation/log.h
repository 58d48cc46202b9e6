#pragma once
// The log file "<base folder>user/log_file.txt": truncated by open_log_file,
// then every message is one line appended by open-write-close, so whatever
// was written before a crash is on disk. Every line is also echoed to
// standard output. Lines are at most 255 characters before their "\n" and are
// written byte for byte ('%' stays '%'). Safe from any thread: each line is
// one write() on an O_APPEND descriptor under the log's own lock.

// Builds the log path from the application state's base folder, sets the
// numeric locale to "C" (once, for the rest of the run), truncates the file
// and writes the header line. A file that cannot be created is not reported.
void open_log_file();

void log_message(const char* text);                                   // text
void log_value(const char* name, const char* text, const char* text2); // name: text text2
void log_int(const char* name, int n, const char* text);               // name: 60 text
void log_float(const char* name, float x, const char* text);           // name: 1e+07 text
void log_section(const char* name);                                   // empty line, then [ name ]
void log_error(const char* name, const char* text);                   // # name error text
void log_done(const char* name);                                      // # name +
// Logs the text and, when a UI message sink is installed, posts it with the
// given kind and duration (headless there is nothing to show it on).
void log_and_notify(const char* text, int kind, float seconds);

// The header line's product address.
extern const char* const k_product_web_address;
