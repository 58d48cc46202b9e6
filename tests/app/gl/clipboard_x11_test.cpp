/*
 * Exercises write_clipboard_text and read_clipboard_text against a live X server, first with this
 * process as the selection's owner, then with a foreign owner on its own connection. Text comes
 * back through paste() and is compared byte for byte. An owner answers from a thread, so that
 * thread must be running and hold the selection before paste() is called; the foreign-owner tests
 * confirm this with owns() first. The fixture joins the background threads after a test, while
 * cForeign_owner joins its own thread when it goes out of scope.
 */
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <X11/Xatom.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

#include "app/platform/clipboard.h"
#include "foundation/text.h"
#include "foundation/threads.h"

namespace {

// The X11 CLIPBOARD selection on the test's X server: this process owns it
// (its owner thread) and reads it back through its query connection, as
// another program's paste would.
class X11_clipboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The connection is only a probe: a fatal failure here makes gtest skip the test body.
        Display* d = XOpenDisplay(nullptr);
        ASSERT_NE(d, nullptr) << "no X server (DISPLAY)";
        XCloseDisplay(d);
    }
    void TearDown() override
    {
        // A test that has already stopped the owner reaches this join a second time, so it must
        // work with no threads left.
        join_all_background_threads();
        reset_background_thread_stop();
    }
    static std::string paste()
    {
        text256 out;
        return read_clipboard_text(out);
    }
};

TEST_F(X11_clipboard, a_copied_text_of_1000_characters_pastes_as_its_first_255)
{
    write_clipboard_text(std::string(1000, 'x').c_str());
    EXPECT_EQ(paste(), std::string(255, 'x'));
    write_clipboard_text("second");
    EXPECT_EQ(paste(), "second");
}

TEST_F(X11_clipboard, the_cut_keeps_whole_utf8_characters)
{
    // 254 letters plus the two bytes C3 A9 make 256, one over the limit of 255, so the cut falls
    // inside the last character and drops all of it, and the z after it.
    write_clipboard_text((std::string(254, 'a') + "\xC3\xA9z").c_str());
    EXPECT_EQ(paste(), std::string(254, 'a'));
    write_clipboard_text("gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(paste(), "gr\xC3\xBC\xC3\x9F" "e");
}

TEST_F(X11_clipboard, a_requestor_gone_before_the_answer_leaves_the_owner_serving)
{
    write_clipboard_text("still here");
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(d, XInternAtom(d, "CLIPBOARD", False), XInternAtom(d, "UTF8_STRING", False),
                      XInternAtom(d, "GONE", False), w, CurrentTime);
    // XSync returns once the server has handled both the request and the destruction, so the
    // window is certainly gone before the paste below.
    XDestroyWindow(d, w);
    XSync(d, False);
    XCloseDisplay(d);
    // The answer to the gone window fails on the server; the owner goes on.
    EXPECT_EQ(paste(), "still here");
}

TEST_F(X11_clipboard, once_the_owner_has_stopped_the_clipboard_holds_no_text)
{
    write_clipboard_text("gone soon");
    ASSERT_EQ(paste(), "gone soon");
    join_all_background_threads();
    EXPECT_EQ(paste(), "");
}

} // namespace

namespace {

// Another program's clipboard, played by a thread of the test with its own
// connection: it takes CLIPBOARD and answers requests for STRING with the
// Latin-1 bytes it holds (an empty text: it refuses every target, as an
// owner of an image would), or, with incr set, sends UTF8_STRING in INCR
// chunks of 100 bytes.
class cForeign_owner {
public:
    cForeign_owner(std::string latin1, bool incr, std::string utf8 = "")
        : latin1_(std::move(latin1)), utf8_(std::move(utf8)), incr_(incr)
    {
        d_ = XOpenDisplay(nullptr);
        w_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
        clipboard_ = XInternAtom(d_, "CLIPBOARD", False);
        XSetSelectionOwner(d_, clipboard_, w_, CurrentTime);
        // The server has handled the ownership change when this returns, so a paste right after
        // construction already meets this owner.
        XSync(d_, False);
        thread_ = std::thread([this] { serve(); });
    }
    ~cForeign_owner()
    {
        // The thread uses d_ and w_ until it is joined, so both are released only afterwards. The
        // flag ends serve() and also cuts short a wait inside send_incr().
        stop_ = true;
        thread_.join();
        XDestroyWindow(d_, w_);
        XCloseDisplay(d_);
    }
    bool owns() { return XGetSelectionOwner(d_, clipboard_) == w_; }

private:
    void serve()
    {
        const Atom utf8 = XInternAtom(d_, "UTF8_STRING", False);
        const Atom incr = XInternAtom(d_, "INCR", False);
        while (!stop_) {
            // XNextEvent blocks on an empty queue and would keep the loop from seeing stop_, hence
            // the poll.
            if (XPending(d_) == 0) {
                usleep(2000);
                continue;
            }
            XEvent ev;
            XNextEvent(d_, &ev);
            if (ev.type != SelectionRequest) continue;
            const XSelectionRequestEvent& rq = ev.xselectionrequest;
            XSelectionEvent reply = {};
            reply.type = SelectionNotify;
            reply.requestor = rq.requestor;
            reply.selection = rq.selection;
            reply.target = rq.target;
            reply.time = rq.time;
            // None tells the requestor that the conversion was refused; it stays so unless a
            // branch below supplies the data.
            reply.property = None;
            if (incr_ && rq.target == utf8) {
                reply.property = rq.property;
                send_incr(rq.requestor, rq.property, utf8, incr, reply);
                continue;
            }
            if (!latin1_.empty() && rq.target == XA_STRING) {
                XChangeProperty(d_, rq.requestor, rq.property, XA_STRING, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(latin1_.data()),
                                static_cast<int>(latin1_.size()));
                reply.property = rq.property;
            }
            XSendEvent(d_, rq.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
            XFlush(d_);
        }
    }
    // Waits until the requestor deleted the property (it read the last part).
    bool wait_for_delete(Window requestor, Atom property)
    {
        // Gives up after about two seconds of 1 ms sleeps. Only PropertyNotify events of this
        // window are taken from the queue; the notices caused by the owner's own writes carry
        // PropertyNewValue and are passed over.
        for (int spins = 0; spins < 2000 && !stop_; ++spins) {
            XEvent ev;
            if (XCheckTypedWindowEvent(d_, requestor, PropertyNotify, &ev)) {
                if (ev.xproperty.atom == property && ev.xproperty.state == PropertyDelete) return true;
                continue;
            }
            usleep(1000);
        }
        return false;
    }
    void send_incr(Window requestor, Atom property, Atom utf8, Atom incr, XSelectionEvent& reply)
    {
        // Selected before the property is written, or the requestor's first deletion could go
        // unseen.
        XSelectInput(d_, requestor, PropertyChangeMask);
        // Xlib takes format 32 data as an array of long, even where long has 64 bits.
        const long size = static_cast<long>(utf8_.size());
        XChangeProperty(d_, requestor, property, incr, 32, PropModeReplace, reinterpret_cast<unsigned char*>(
                        const_cast<long*>(&size)), 1);
        XSendEvent(d_, requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(d_);
        // One chunk goes out per deletion, and a zero-length one ends the transfer: "abc" is sent
        // as 3 bytes, then 0. With 3000 bytes, at runs from 0 to 2900 for the data and reaches
        // 3000 for the empty chunk.
        for (size_t at = 0;; at += 100) {
            if (!wait_for_delete(requestor, property)) return;
            const size_t n = at < utf8_.size() ? std::min<size_t>(100, utf8_.size() - at) : 0;
            XChangeProperty(d_, requestor, property, utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(utf8_.data() + std::min(at, utf8_.size())),
                            static_cast<int>(n));
            XFlush(d_);
            if (n == 0) return;
        }
    }

    Display* d_ = nullptr;
    Window w_ = None;
    Atom clipboard_ = None;
    std::string latin1_, utf8_;
    bool incr_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST_F(X11_clipboard, a_latin1_owner_pastes_as_utf8)
{
    // The literal is split because a hex escape would otherwise take the e as another digit.
    cForeign_owner owner("gr\xFC\xDF" "e", false);
    ASSERT_TRUE(owner.owns());
    EXPECT_EQ(paste(), "gr\xC3\xBC\xC3\x9F" "e");
}

TEST_F(X11_clipboard, an_owner_without_text_pastes_as_the_empty_text)
{
    cForeign_owner owner("", false);
    ASSERT_TRUE(owner.owns());
    EXPECT_EQ(paste(), "");
}

TEST_F(X11_clipboard, a_large_selection_in_chunks_pastes_as_its_first_255_bytes)
{
    std::string big;
    // 100 is not a multiple of 26, so a lost or repeated chunk would shift the letters. The
    // expected 255 bytes span three chunks: 100, 100 and 55.
    for (int i = 0; i < 3000; ++i) big += static_cast<char>('a' + i % 26);
    {
        cForeign_owner owner("", true, big);
        ASSERT_TRUE(owner.owns());
        EXPECT_EQ(paste(), big.substr(0, 255));
    }
    // (The first owner, left waiting for the rest of its transfer, is gone.)
    cForeign_owner small("", true, "abc");
    ASSERT_TRUE(small.owns());
    EXPECT_EQ(paste(), "abc");
}

} // namespace
