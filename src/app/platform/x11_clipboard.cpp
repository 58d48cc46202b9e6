// The clipboard as the X11 CLIPBOARD selection.
//
// Reading converts the selection into a property of a window of the query
// connection and waits (at most a second) for the owner's answer; UTF-8 is
// asked for first, then Latin-1 STRING. Large selections come in INCR
// chunks, read until enough bytes are in.
//
// Writing makes this process the owner: a background thread with its own
// connection and window takes the selection and answers other programs'
// requests until another owner takes it or shutdown stops the threads. X11
// keeps no copy: the text goes when the process ends, as with every X
// program without a clipboard manager.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>

#include "app/platform/clipboard.h"
#include "app/platform/x11_display.h"
#include "foundation/threads.h"

namespace {

using cClock = std::chrono::steady_clock;

constexpr size_t k_read_enough = 1024;      // bytes a read keeps (the callers cut to 255)
constexpr int k_answer_timeout_ms = 1000;   // how long a read waits for the owner
constexpr int k_owner_poll_ms = 50;          // how often the owner thread looks at the stop flag

struct cAtoms {
    Atom clipboard, utf8, targets, text, incr, property;
    explicit cAtoms(Display* d)
        : clipboard(XInternAtom(d, "CLIPBOARD", False)), utf8(XInternAtom(d, "UTF8_STRING", False)),
          targets(XInternAtom(d, "TARGETS", False)), text(XInternAtom(d, "TEXT", False)),
          incr(XInternAtom(d, "INCR", False)), property(XInternAtom(d, "OVRA_CLIPBOARD", False))
    {
    }
};

// Waits for an event of the type on the window, until the deadline.
bool wait_for_event(Display* d, Window w, int type, XEvent* ev, cClock::time_point deadline)
{
    for (;;) {
        while (XPending(d) > 0) {
            XNextEvent(d, ev);
            if (ev->type == type && ev->xany.window == w) return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - cClock::now()).count();
        if (left <= 0) return false;
        pollfd p = {ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, static_cast<int>(left));
    }
}

// Takes the property off the window (deleting it); false when it is not there.
bool take_property(Display* d, Window w, Atom property, Atom* type, std::string* bytes)
{
    unsigned char* data = nullptr;
    int format = 0;
    unsigned long count = 0, after = 0;
    if (XGetWindowProperty(d, w, property, 0, static_cast<long>(k_read_enough / 4 + 1), True, AnyPropertyType, type,
                           &format, &count, &after, &data) != Success)
        return false;
    if (data && format == 8) bytes->assign(reinterpret_cast<char*>(data), count);
    else bytes->clear();
    if (data) XFree(data);
    return *type != None;
}

std::string latin1_to_utf8(const std::string& in)
{
    std::string out;
    for (unsigned char c : in) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string utf8_to_latin1(const char* in)
{
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(in); *p;) {
        if (*p < 0x80) {
            out += static_cast<char>(*p++);
        } else if ((*p & 0xE0) == 0xC0 && (p[1] & 0xC0) == 0x80) {
            const unsigned v = (static_cast<unsigned>(*p & 0x1F) << 6) | (p[1] & 0x3F);
            out += v < 256 ? static_cast<char>(v) : '?';
            p += 2;
        } else {
            out += '?';
            ++p;
            while ((*p & 0xC0) == 0x80) ++p;
        }
    }
    return out;
}

// One conversion of the selection to the target; false when the owner refused.
bool convert_selection(Display* d, Window w, const cAtoms& a, Atom target, std::string* bytes)
{
    XDeleteProperty(d, w, a.property);
    XConvertSelection(d, a.clipboard, target, a.property, w, CurrentTime);
    XFlush(d);
    const cClock::time_point deadline = cClock::now() + std::chrono::milliseconds(k_answer_timeout_ms);
    XEvent ev;
    for (;;) {
        if (!wait_for_event(d, w, SelectionNotify, &ev, deadline)) return false;
        if (ev.xselection.selection == a.clipboard) break;
    }
    if (ev.xselection.property == None) return false;
    Atom type = None;
    if (!take_property(d, w, a.property, &type, bytes)) return false;
    if (type != a.incr) return true;
    // INCR: the deletion above asked for the first chunk; every chunk is a
    // new value of the property, a zero-length one ends the transfer.
    bytes->clear();
    for (;;) {
        if (!wait_for_event(d, w, PropertyNotify, &ev, deadline)) return !bytes->empty();
        if (ev.xproperty.atom != a.property || ev.xproperty.state != PropertyNewValue) continue;
        std::string chunk;
        if (!take_property(d, w, a.property, &type, &chunk) || chunk.empty()) return true;
        bytes->append(chunk);
        if (bytes->size() >= k_read_enough) return true;
    }
}

// ---- the owner thread ----

struct cOwner {
    std::mutex mutex;
    std::condition_variable changed;
    std::string text;          // what the selection serves
    bool running = false;      // the owner thread exists
    uint64_t wanted = 0;       // bumped by every write: the thread takes the selection again
    uint64_t taken = 0;        // the last write whose take the thread finished
    bool owns = false;         // the last take succeeded
};
cOwner g_owner;

void answer_request(Display* d, const cAtoms& a, const XSelectionRequestEvent& rq)
{
    XSelectionEvent reply = {};
    reply.type = SelectionNotify;
    reply.display = d;
    reply.requestor = rq.requestor;
    reply.selection = rq.selection;
    reply.target = rq.target;
    reply.time = rq.time;
    // Old clients name no property: the target serves as one.
    const Atom property = rq.property != None ? rq.property : rq.target;
    reply.property = property;
    std::string text;
    {
        std::lock_guard<std::mutex> lock(g_owner.mutex);
        text = g_owner.text;
    }
    if (rq.target == a.targets) {
        const Atom list[] = {a.targets, a.utf8, a.text, XA_STRING};
        XChangeProperty(d, rq.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(list), 4);
    } else if (rq.target == a.utf8 || rq.target == a.text) {
        XChangeProperty(d, rq.requestor, property, a.utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    } else if (rq.target == XA_STRING) {
        const std::string latin1 = utf8_to_latin1(text.c_str());
        XChangeProperty(d, rq.requestor, property, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
    } else {
        reply.property = None;
    }
    XSendEvent(d, rq.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(d);
}

// A server timestamp for taking the selection: the time of a property change
// on the window (ICCCM asks owners not to use CurrentTime).
Time server_time(Display* d, Window w, const cAtoms& a)
{
    XChangeProperty(d, w, a.property, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XFlush(d);
    XEvent ev;
    const cClock::time_point deadline = cClock::now() + std::chrono::milliseconds(k_answer_timeout_ms);
    while (wait_for_event(d, w, PropertyNotify, &ev, deadline))
        if (ev.xproperty.atom == a.property) return ev.xproperty.time;
    return CurrentTime;
}

void owner_thread()
{
    Display* d = XOpenDisplay(nullptr);
    Window w = None;
    if (d) {
        ignore_x_errors_on(d);
        w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(d, w, PropertyChangeMask);
    }
    const cAtoms* atoms = d ? new cAtoms(d) : nullptr;
    bool lost = d == nullptr;
    uint64_t done = 0;
    while (!lost && !background_threads_stopping()) {
        uint64_t wanted;
        {
            std::lock_guard<std::mutex> lock(g_owner.mutex);
            wanted = g_owner.wanted;
        }
        if (wanted != done) {
            XSetSelectionOwner(d, atoms->clipboard, w, server_time(d, w, *atoms));
            const bool owns = XGetSelectionOwner(d, atoms->clipboard) == w;
            done = wanted;
            std::lock_guard<std::mutex> lock(g_owner.mutex);
            g_owner.taken = done;
            g_owner.owns = owns;
            g_owner.changed.notify_all();
            if (!owns) break;
        }
        while (XPending(d) > 0) {
            XEvent ev;
            XNextEvent(d, &ev);
            if (ev.type == SelectionRequest) answer_request(d, *atoms, ev.xselectionrequest);
            if (ev.type == SelectionClear && ev.xselectionclear.selection == atoms->clipboard) lost = true;
        }
        if (lost) {
            // A write that came in after the loss takes the selection back.
            std::lock_guard<std::mutex> lock(g_owner.mutex);
            if (g_owner.wanted == done) break;
            lost = false;
            continue;
        }
        pollfd p = {ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, k_owner_poll_ms);
    }
    delete atoms;
    if (d) {
        XDestroyWindow(d, w);
        XSync(d, False);
        stop_ignoring_x_errors_on(d);
        XCloseDisplay(d);
    }
    {
        std::lock_guard<std::mutex> lock(g_owner.mutex);
        g_owner.running = false;
        g_owner.owns = false;
        g_owner.taken = g_owner.wanted;
        g_owner.changed.notify_all();
    }
    // Another program took the clipboard: the tick joins this thread.
    if (!background_threads_stopping()) post_thread_finished();
}

} // namespace

std::string cClipboard::read_text()
{
    cX11_query_display query;
    Display* d = query.display();
    if (!d) return "";
    static Window w = None;
    static const cAtoms* atoms = nullptr;
    if (w == None) {
        atoms = new cAtoms(d);
        w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(d, w, PropertyChangeMask);
    }
    if (XGetSelectionOwner(d, atoms->clipboard) == None) return "";
    std::string bytes;
    if (convert_selection(d, w, *atoms, atoms->utf8, &bytes)) return bytes;
    if (convert_selection(d, w, *atoms, XA_STRING, &bytes)) return latin1_to_utf8(bytes);
    return "";
}

void cClipboard::write_text(const char* text)
{
    std::unique_lock<std::mutex> lock(g_owner.mutex);
    g_owner.text = text;
    const uint64_t wanted = ++g_owner.wanted;
    if (!g_owner.running) {
        g_owner.running = true;
        lock.unlock();
        try {
            start_background_thread(owner_thread);
        } catch (...) {
            lock.lock();
            g_owner.running = false;
            return;
        }
        lock.lock();
    }
    // Wait until the thread has taken the selection, so that a read right
    // after the write sees the new text.
    g_owner.changed.wait_for(lock, std::chrono::milliseconds(2 * k_answer_timeout_ms),
                             [wanted] { return g_owner.taken >= wanted; });
}
