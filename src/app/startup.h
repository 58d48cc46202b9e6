#pragma once
// The program's entry into its own logic and its way out.
//
// run_startup refuses a second instance, finds the program folder, opens the
// log, reads the machine identifier and the settings, prepares the GL driver
// environment, creates the freeglut window "Ovra Vantry 6.072" with its GL
// context, checks the GL capabilities, starts the timers, loads the UI
// textures, the font and an empty scene, builds the main window's panels,
// loads the hotkeys and runs the freeglut main loop until the window closes.
// What needs a drawn frame first is the second stage (second_stage.h).
//
// shutdown_program saves the changed settings, stops and joins every
// background thread and frees the GL caches, once, whichever way the
// program ends (window close, the Exit command, exit handlers).

// Returns the process exit code once the main loop has ended: 0 after a
// normal run, 1 when another instance holds the program folder.
int run_startup(int argc, char** argv);

// Registers the window and input callbacks (reshape, display, keyboard up
// and down, special keys up and down, mouse, motion and passive motion) and
// sets the fixed GL state. The full-screen toggle calls it again after it
// re-created the window. Main thread, with the window current.
void register_glut_callbacks();

// Idempotent: the first call saves the changed settings, stops and joins the
// background threads (none but the caller's may remain) and, while the GL
// context is current on the calling thread, frees the GL caches; later calls
// return at once. Registered with atexit, at_quick_exit and glutCloseFunc.
void shutdown_program();
// The Exit command: shutdown_program, then exit with status 0.
[[noreturn]] void quit_program();
// True once shutdown_program has begun.
bool shutdown_started();

// The product as texts and files name it.
extern const char* const k_product_name;     // "Ovra Vantry"
extern const char* const k_product_version;  // "6.072"
// "Ovra Vantry 6.072": the window title and the caption of message boxes.
const char* product_title();
