#pragma once
// The six freeglut timers of the main thread and the 20 ms main tick.
//
// Each routine takes a value it ignores, re-arms itself and runs its work;
// start_timers calls the five that start-up starts (the seconds timer starts
// the keep-alive). Everything they reach outside the shell's own state goes
// through three installable layers, so headless tests drive the timers on a
// made-up clock, over a temporary folder and with a recording host:
//   cTimer_clock  the monotonic clock,
//   cTimer_files  the file work (autosave write, listings, moves, deletes),
//   cTimer_host   freeglut (re-arm, redisplay, drawing a frame) and the
//                 other subsystems the ticks step (UI, generators, input).
// Main thread only, like every freeglut callback.
#include <cstdint>

#include "foundation/name_list.h"
#include "foundation/text.h"

// ---- the routines ---------------------------------------------------------------

void timer_main_tick(int value);          // 20 ms
void timer_camera_and_scheme(int value);  // 50 ms
void timer_update_install(int value);     // 200 ms
void timer_capture(int value);            // 1000 / 30 ms x the recording speed
void timer_autosave(int value);           // 1 s: keep-alive start, autosave
void timer_keepalive(int value);          // 10 ms, re-arms only

// Start-up: calls, once each, the seconds timer, the main tick, the 50 ms,
// the 200 ms and the capture timer, in that order; each re-arms itself.
void start_timers();

// Screen-recording frames in the records folder (cApp_state::records_folder):
// only names of five or more digits with ".tga", ".jpg" or ".png" (case
// ignored) are frames; other files are never counted or deleted.
bool is_recorded_frame_name(const char* name);
// The number of frames there (start-up's recorded_frames).
int count_recorded_frames();
// recorded_frames := 0 and every frame file of the records folder deleted.
void clear_recorded_frames();
// The frame name: n in decimal, left-padded with '0' to five digits
// (7 gives "00007", 123456 "123456"). Returns dst (a text256).
char* recorded_frame_name(char* dst, int n);

// The deferred task that makes the render worker drop its matcap textures,
// list the "matcaps" folder again and load them on the next frame.
void reload_matcaps_task();

// ---- the staged update folders ----------------------------------------------------
// Indices into cApp_state::update_paths, filled by the web thread.
enum eUpdate_path : uint8_t {
    update_program_staging = 0,
    update_data_staging = 1,
    update_matcaps_staging = 2,
    update_program_target = 3,
    update_data_target = 4,
    update_matcaps_target = 5,
    update_program_source = 6,
    update_data_source = 7,
    update_matcaps_source = 8,
};

// ---- layers tests replace ------------------------------------------------------------
// Installing nullptr restores the default.

class cTimer_clock {
public:
    virtual ~cTimer_clock() = default;
    // Monotonic nanoseconds (the default: the steady clock).
    virtual int64_t now_ns();
};
void install_timer_clock(cTimer_clock* clock);
cTimer_clock& timer_clock();

class cTimer_files {
public:
    virtual ~cTimer_files() = default;
    // Writes the whole scene as a copy (the document's path and the recent
    // list stay) to the path; true when the file is in place.
    virtual bool save_scene_copy(const char* path);
    // The folder's files matching the mask, sorted (files.h dir_list).
    virtual cName_list list_files(const char* folder, const char* mask);
    virtual bool delete_file(const char* path);
    // Renames from onto to, replacing a file there.
    virtual bool move_file(const char* from, const char* to);
    // mkdir; an existing folder is fine, failures are ignored.
    virtual void create_folder(const char* path);
    // Gives path the permission bits of reference (a downloaded program
    // file becomes as executable as the one it replaces).
    virtual void copy_permissions(const char* reference, const char* path);
};
void install_timer_files(cTimer_files* files);
cTimer_files& timer_files();

class cTimer_host {
public:
    virtual ~cTimer_host() = default;
    // ---- freeglut ----
    virtual void arm(int ms, void (*routine)(int), int value);  // glutTimerFunc
    virtual void post_redisplay();                             // glutPostRedisplay
    virtual void draw_frame();                                 // the display routine, called directly
    // A progress screen is being drawn or a scene file written: the timers
    // only re-arm.
    virtual bool blocking_work_active();
    // ---- the main tick's steps ----
    // Second-stage initialisation has started: the redraw decision waits for it.
    virtual bool second_stage_started();
    virtual void reap_finished_threads();
    virtual void run_deferred_tasks(int ms);
    virtual void frame_update(int ms);  // per-frame UI update, generator ticks
    // The workplane's fade and, when the tool uses it, its own step.
    virtual void workplane_step(int ms);
    virtual void poll_modifier_keys();
    virtual bool ctrl_only();  // g_ctrl_only, g_alt_only of the input state
    virtual bool alt_only();
    virtual void help_display_step(float seconds);
    virtual bool brush_preview_waiting();
    // The redraw decision's reasons outside the timers' own state and the
    // application state's redraw byte and library flag.
    virtual bool wants_frame();
    // After a frame drawn from the tick: the modifier-stack panel's flag is
    // cleared while the library is pending.
    virtual void frame_drawn(bool library_pending);
    // The UI pass's timed overlay counter.
    virtual void overlay_step(int ms);
    // ---- the 200 ms timer ----
    virtual bool web_busy();
    virtual void show_progress(const char* text);
    virtual void matcaps_installed();  // installed version := announced one
    virtual float current_frame_rate();
    // The display routine's frame timing: frames counted and their total
    // milliseconds, then cleared.
    virtual void take_frame_timing(double& frames, double& ms_sum);
    virtual void add_frame_rate_sample(int fps);
    // ---- the capture timer ----
    virtual bool mouse_button_held();
    virtual bool left_button_held();
    virtual bool mouse_over_ui();
    virtual bool record_this_frame();
    virtual void convert_recorded_frames();
    // Queues a capture of the whole window as a TGA at the path; done runs
    // on the main thread once it was written or not.
    virtual void request_frame_capture(const char* path, void (*done)(bool written));
    // ---- the seconds timer ----
    virtual bool pen_pressure_available();
    // Posts a deferred task (delay 0, unique) on the main thread.
    virtual void post_task(void (*task)());
};
void install_timer_host(cTimer_host* host);
cTimer_host& timer_host();

// ---- the timers' own state ----------------------------------------------------------

struct cTimer_state {
    // Main tick.
    int64_t previous_tick_ns = 0;
    uint8_t first_tick_passed = 0;
    // How long Ctrl alone and Alt alone have been held (0 when not), for
    // the navigation schemes.
    float ctrl_hold_seconds = 0.0f;
    float alt_hold_seconds = 0.0f;
    // Seconds timer.
    uint8_t keepalive_started = 0;
    int32_t autosave_index = 0;           // 0..8, the next autosave file
    int64_t autosave_checked_second = 0;  // whole running second of the last check
    // Capture timer.
    uint8_t capture_in_flight = 0;
    int64_t capture_requested_ns = 0;
    int32_t capture_extra_ms = 0;         // the last write's slowdown, s x s x 1,000
    // 50 ms timer: the built-in scheme index last applied (-1 before the first pass).
    int32_t applied_scheme_index = -1;
};
extern cTimer_state g_timer_state;
// Back to a fresh start (tests).
void reset_timer_state();

// ---- pieces the routines are made of --------------------------------------------------

// The autosave period in whole seconds: minutes x 60 truncated, at least 1.
int64_t autosave_period_seconds(float minutes);
// The seconds timer's check: true when a whole multiple of the period lies
// after the previous check's whole second and at or before now's, so a late
// check still saves once and two checks within one second save once.
// Records now's whole second as the last check either way.
bool autosave_due(float running_seconds, float minutes);
// Writes "AUTOSAVE_<index>.obj" in the "autosave" folder under the program
// folder. On success the index advances (8 wraps to 0), "Autosave at" +
// seconds ("%g") + " sec" is logged and "Autosave success to: " + path
// posted (kind 2, 4 s); on failure "Autosave error: " + path is logged and
// posted (kind 1, 4 s) and the index stays. True when written.
bool autosave_now(float running_seconds);

// The 50 ms timer's work (steps before the re-arm).
void camera_and_scheme_pass();

// The capture timer's next period in milliseconds.
int capture_period_ms(float record_speed, float factor, int32_t extra_ms);

// The 200 ms timer's installations (each only when its flag is set and the
// web thread is not busy). True when it installed.
bool install_staged_update();
bool install_staged_matcaps();
