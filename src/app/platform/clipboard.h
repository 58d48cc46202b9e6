#pragma once
// The clipboard: text in and out, by default through the X11 CLIPBOARD
// selection (x11_clipboard.cpp). Main thread.
#include <cstddef>
#include <string>

// Where the text goes and comes from. The default methods are the X11
// selection; tests install a fake (nullptr restores the default).
class cClipboard {
public:
    virtual ~cClipboard() = default;
    // The clipboard's text as UTF-8, at least its first 1,024 bytes when it
    // is longer; "" when it holds no text or cannot be reached.
    virtual std::string read_text();
    // Makes the text the clipboard's (this process then serves it to others
    // until another program takes the clipboard or the process ends).
    virtual void write_text(const char* text);
};
void install_clipboard(cClipboard* clipboard);

// The clipboard's text into the 256-character buffer: up to its first zero
// byte, cut to at most 255 bytes without splitting a UTF-8 character.
// "" when it holds no text. Returns out.
char* read_clipboard_text(char* out);
// Places the text on the clipboard; nothing when it cannot be reached.
void write_clipboard_text(const char* text);

// The length of the longest start of text[0..length) of at most max_bytes
// bytes that does not end inside a UTF-8 character.
size_t utf8_cut_length(const char* text, size_t length, size_t max_bytes);
