#include "app/platform/clipboard.h"

#include <atomic>
#include <cstring>

#include "foundation/text.h"

namespace {
cClipboard g_default_clipboard;
std::atomic<cClipboard*> g_clipboard{&g_default_clipboard};
}

void install_clipboard(cClipboard* clipboard) { g_clipboard.store(clipboard ? clipboard : &g_default_clipboard); }

size_t utf8_cut_length(const char* text, size_t length, size_t max_bytes)
{
    if (length <= max_bytes) return length;
    // text[cut] is the first byte left out: while it continues a character,
    // that character began inside the kept part and goes too. A character
    // has at most three continuation bytes; longer runs are not UTF-8 and
    // are cut where they are.
    size_t cut = max_bytes;
    for (int back = 0; back < 3 && cut > 0; ++back) {
        if ((static_cast<unsigned char>(text[cut]) & 0xC0) != 0x80) return cut;
        --cut;
    }
    return (static_cast<unsigned char>(text[cut]) & 0xC0) != 0x80 ? cut : max_bytes;
}

char* read_clipboard_text(char* out)
{
    const std::string text = g_clipboard.load()->read_text();
    const size_t length = utf8_cut_length(text.c_str(), std::strlen(text.c_str()), k_text256_max);
    std::memcpy(out, text.data(), length);
    out[length] = 0;
    return out;
}

void write_clipboard_text(const char* text) { g_clipboard.load()->write_text(text ? text : ""); }
