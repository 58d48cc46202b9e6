#pragma once
// The on-screen message list: short texts stacked over the bottom of the
// viewport, each with a type, a lifetime in seconds and an optional link that
// a click opens. Any thread posts; the main thread ages, draws and clicks.
//
// The list has a lock of its own that every operation takes. It is never
// held while anything else runs: posts come from workers that may hold the
// program-wide critical section, so the list answers its questions of the
// rest of the program (pointer, metrics, drawing, the link opener, the
// sculpt-options placement) with the lock released, working on a copy.
#include <cfloat>
#include <cstdint>
#include <mutex>
#include <vector>

#include "foundation/text.h"
#include "render/frame_services.h"

enum eUI_message_type : int {
    ui_message_info = 0,     // grey
    ui_message_error = 1,    // red
    ui_message_success = 2,  // green
    ui_message_warning = 3,  // yellow
};

// Lasts until removed or replaced by the same text.
constexpr float k_message_forever = FLT_MAX;
constexpr int k_ui_message_limit = 25;

struct cUI_message {
    text256 text = {};
    int type = ui_message_info;  // eUI_message_type
    float age = 0.0f;            // seconds since posting
    float duration = 0.0f;       // seconds; k_message_forever, or 0 once expired
    text256 link = {};           // empty, or a path or web address a click opens
};

class cUI_message_list {
public:
    // Posts a message (texts and links are cut to 255 characters). Earlier
    // entries of the same text expire; with 25 entries the oldest goes.
    // While blocking work or a progress screen is under way the next update
    // does not age. Any thread; never enters the critical section.
    void add(const char* text, int type, float seconds, const char* link = "");
    // Expires every entry of exactly this text; true when one was found.
    bool remove(const char* text);
    // Ages the entries by the elapsed milliseconds and drops expired ones
    // (nothing ages while the info display is off, in the program's first
    // second, or while the pointer rests on the message area). Main thread.
    void update(float elapsed_ms);
    // Draws the live entries over the bottom of the inner viewport, newest
    // on top, and opens a clicked link. Main thread.
    void draw();
    // An entry is in its last 1.5 s or expired, or a newer program version
    // was found (the 20 ms tick asks). Main thread.
    bool needs_redraw() const;

    // A copy of the entries, oldest first (expired ones included until an
    // update drops them).
    std::vector<cUI_message> entries() const;
    // Where the messages were drawn last frame (x, y, w, h).
    cUI_rect area() const;
    bool holding() const;
    // Empties the list, clears hold and the area (tests, a new session).
    void clear();

private:
    mutable std::mutex mutex_;
    uint8_t hold_ = 0;
    cUI_message entries_[k_ui_message_limit];
    int count_ = 0;
    cUI_rect area_;
};
extern cUI_message_list g_ui_messages;

// Installs the toolkit's cUI_services: post_message adds to g_ui_messages,
// the theme and wire colours answer from the theme and the current scheme.
void install_ui_services();
