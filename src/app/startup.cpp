// Program start-up: the fixed sequence from the process entry to the freeglut
// main loop. Each phase below is one block of steps in the order they must
// run: the log needs the program folder, the settings need the panels that
// register them, the GL checks need the window, the timers and textures need
// the GL context, the Top panel needs the settings and the scene. What needs
// a drawn first frame waits for the second stage (second_stage.cpp).
#include "app/startup.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <cfloat>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

#include "app/app_state.h"
#include "app/hotkeys.h"
#include "app/main_ui.h"
#include "app/platform/dialogs.h"
#include "app/input/input_callbacks.h"
#include "app/panel_set.h"
#include "app/preferences.h"
#include "app/platform/instance_lock.h"
#include "app/platform/program_folder.h"
#include "app/platform/window_system.h"
#include "app/second_stage.h"
#include "app/shell_services.h"
#include "app/startup_steps.h"
#include "app/test_state_dump.h"
#include "app/timers.h"
#include "brushes/brush_library.h"
#include "brushes/stroke_state.h"
#include "foundation/app_state_base.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/process_memory.h"
#include "foundation/random.h"
#include "foundation/services.h"
#include "foundation/text.h"
#include "foundation/threads.h"
#include "modifiers/catalogue.h"
#include "render/display_frame.h"
#include "render/frame_services.h"
#include "render/gl_context.h"
#include "render/render_services.h"
#include "render/render_worker.h"
#include "render/text_font.h"
#include "render/texture.h"
#include "render/view_controller.h"
#include "scene/recent_scenes.h"
#include "scene/scene_document.h"
#include "ui/panel/ui_install.h"
#include "ui/theme/ui_theme.h"

const char* const k_product_name = "Ovra Vantry";
const char* const k_product_version = "6.072";

const char* product_title()
{
    static const std::string title = std::string(k_product_name) + " " + k_product_version;
    return title.c_str();
}

namespace {

constexpr int k_default_window_width = 1280;
constexpr int k_default_window_height = 720;

// Held for the life of the process; the system lets go of it at exit.
cInstance_lock g_instance_lock;

void display_callback() { display_frame(); }
void reshape_callback(int width, int height) { frame_services().reshape(width, height); }

// ---- steps 1 to 12: before the window -------------------------------------------------

// Step 1. The locale of every category from the environment, then numbers
// in "C" for good (files and the log write "0.5", never "0,5"); no thread
// exists yet, and nothing switches the locale again.
void set_locale_and_random()
{
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    use_mersenne_twister.store(true);
}

enum class eProgram_folder : uint8_t { opened, missing, already_running };

// Step 2: one instance per program folder. Only another holder of the lock
// means running; any other failure warns and lets this instance go on.
bool another_instance_runs(cApp_state& app, text256 lock_warning)
{
    text256 user{};
    text_join(user, app.base_folder, "user/");
    lock_warning[0] = 0;
    const eInstance_lock lock = g_instance_lock.acquire(user);
    if (lock == eInstance_lock::already_running) return true;
    if (lock == eInstance_lock::failed) {
        text_copy(lock_warning, g_instance_lock.warning());
        std::fprintf(stderr, "Ovra Vantry: %s\n", lock_warning);
    }
    return false;
}

// Steps 2 and 4 to 8: the folders, the lock, the log and the machine.
// The program folder comes from /proc/self/exe, which a relative or
// symbolic-link argv[0] cannot mislead; argv[0] is only recorded.
eProgram_folder open_program_folder(char** argv)
{
    cApp_state& app = g_app_state;
    if (!read_program_folder(app.base_folder)) {
        std::fprintf(stderr, "Ovra Vantry: cannot find the program folder from /proc/self/exe\n");
        return eProgram_folder::missing;
    }
    text_copy(app.program_path, argv && argv[0] ? argv[0] : "");
    text_copy(app.base_folder_copy, app.base_folder);
    // The folders the program writes into; the lock file lives in "user".
    for (const char* name : {"user", "autosave", "records"}) {
        text256 path{};
        text_join(path, app.base_folder, name);
        create_folder(path);
    }
    text256 lock_warning{};
    if (another_instance_runs(app, lock_warning)) {
        // Nothing is written: the running instance owns the log. The box
        // also goes to standard error, so it is seen without a desktop.
        show_message("Ovra Vantry is already running", product_title());
        return eProgram_folder::already_running;
    }
    open_log_file();
    if (lock_warning[0]) log_value("Single instance lock", lock_warning, "");
    app.tip_random = random_unit();
    log_value("Program version", product_title(), "");
    log_value("Program path", app.base_folder, "");
    // Saves killed part-way (a crash, a power loss) left their temporary
    // files beside the targets; the targets themselves are whole. This also
    // reads the recent-scenes list (step 11).
    const int abandoned = remove_abandoned_saves();
    if (abandoned > 0) log_int("Unfinished temporary files removed", abandoned, "");
    return eProgram_folder::opened;
}

// Step 8: the machine identifier is the author of the user's own brushes.
void read_machine()
{
    cApp_state& app = g_app_state;
    read_machine_identifier(app.machine_id);
    if (!app.own_author_ids.contains(app.machine_id)) app.own_author_ids.add(app.machine_id);
    text_copy(g_current_brush.author_id, app.machine_id);
    g_current_brush.invalidate_preview(false);
    // the second global brush record gets the author too: the Brushes layer names no such record yet
}

// Steps 9 to 12: matcap names, the start-up panels and the settings, the
// driver environment.
void load_settings()
{
    g_render_worker.matcap_names = list_matcap_files();
    build_start_panels();
    g_main_ui.settings_registry.load();
    log_done("settings load");
    set_driver_environment(g_app_state);
}

// ---- steps 13 to 22: the window ---------------------------------------------------------

// Display mode 22 is double buffer, accumulation and depth; a server that
// cannot give the accumulation buffer still gets a window (logged).
void choose_display_mode()
{
    const unsigned int wanted = GLUT_DOUBLE | GLUT_ACCUM | GLUT_DEPTH;
    glutInitDisplayMode(wanted);
    if (!glutGet(GLUT_DISPLAY_MODE_POSSIBLE)) {
        log_message("Display mode without accumulation buffer (not available)");
        glutInitDisplayMode(GLUT_DOUBLE | GLUT_DEPTH);
    }
    glutGameModeString("1920x1080:32");
}

void create_main_window(int* argc, char** argv)
{
    glutInit(argc, argv);
    // The main loop returns when the window closes, so shutdown runs with
    // the GL context still current in the close callback and the exit status
    // is the program's own.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    log_done("init");

    const int cores = processor_count();
    app_state_base().set_worker_count(cores);
    log_section("CPU");
    log_int("Cores", cores, "");

    // The window opens at its default size, centred on the screen; "full
    // window on start" maximises it once the GL checks are done.
    const int width = k_default_window_width;
    const int height = k_default_window_height;
    const int screen_w = screen_width();
    const int screen_h = screen_height();
    glutInitWindowSize(width, height);
    glutInitWindowPosition(screen_w / 2 - width / 2, screen_h / 2 - height / 2);
    choose_display_mode();
    log_section("Display");
    log_int("Screen width ", screen_w, "");
    log_int("Screen height", screen_h, "");

    glutCreateWindow(product_title());
    log_done("window created");

    GLint samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    log_int("msaa max samples", samples, "");

    glewExperimental = GL_TRUE;
    const GLenum glew = glewInit();
    // GLEW reports "no GLX display" on some builds although every GL call works.
    if (glew == GLEW_OK || glew == GLEW_ERROR_NO_GLX_DISPLAY) {
        log_done("glew init");
    } else {
        char code[16];
        std::snprintf(code, sizeof code, "%u", static_cast<unsigned>(glew));
        log_error("glew init", code);
    }
    // The renderer's services (progress gate on this thread, view, layer and
    // brush hooks), then the toolkit's.
    install_render_services();
    install_ui_toolkit();
    install_shell_services();
    register_glut_callbacks();
    log_done("callbacks init");
}

// ---- steps 23 to 31: what the GL implementation can do ------------------------------------

// Step 26: a machine with few samples, no framebuffer or buffer objects or
// at most two hardware threads starts with the cheaper graphics settings;
// the second stage clears auto_performance, so this acts at the first start.
void apply_weak_machine_rule(bool vbo)
{
    if (!g_app_state.auto_performance) return;
    if (!is_weak_machine(g_gl_context.max_samples, g_gl_context.fbo_supported, vbo, processor_count())) return;
    post_ui_message("Weak machine, graphics settings set to better performance", 0, 4.0f);
    g_gl_context.antialiased_lines = 0;
    g_gl_context.antialiasing = 0;
    g_gl_context.sync_line_settings();
    g_main_ui.metrics.antialiasing = 0;  // the preferences' "ui antialising"
}

void check_gl()
{
    log_section("OpenGL Version");
    read_gl_capabilities();
    log_int("FBO Support: ", g_gl_context.fbo_supported, "");
    if (g_gl_context.gl_version < 3.0f) {
        char text[128];
        std::snprintf(text, sizeof text, "Your OpenGL version is too old (%g). Please update to 3 or newer!",
                      static_cast<double>(g_gl_context.gl_version));
        show_message(text, product_title());
    }
    const bool vbo = g_gl_context.vbo_available();
    if (!vbo) post_ui_message("VBO is not supported", 1, 9.0f);
    apply_weak_machine_rule(vbo);
    log_int("VBO support: ", vbo ? 1 : 0, "");
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    log_value("OpenGL version", version ? version : "", "");
    log_float("OpenGL version (number)", g_gl_context.gl_version, "");
    set_swap_interval(g_app_state.vsync_mode);
    if (g_full_window_on_start) maximize_main_window();
    set_swap_interval(g_app_state.vsync_mode);
    const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
    log_value("Vendor ", vendor ? vendor : "", "");
    query_window_limits();
    if (g_gl_context.color_blending)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
}

// ---- steps 32 to 46: timers, textures, scene, panels ---------------------------------------

void start_timers_and_load()
{
    start_timers();
    log_done("timers init");
    load_ui_textures();
    log_done("textures load");
    text_copy(g_brush_library.default_brush_file, "brushes/_default.obj");
    init_freetype_text();
    g_scene.new_scene();
    g_render_worker.build_sky_sphere();
    cApp_state_base& app = app_state_base();
    app.swatch_registry.load();
    log_done("color swatches load");
    set_process_affinity();
    if (g_app_state.clear_records_at_start && g_app_state.records_path_mode == 0)
        clear_recorded_frames();
    else
        g_app_state.recorded_frames = count_recorded_frames();
    g_ui_size = g_app_state.ui_size;
    g_panel_set.build_top_panel();
    g_app_state.tool_mode = tool_brush;
    g_app_state.normal_mode = 1;
    g_app_state.boolean_mode = 0;
    g_stroke_state.boolean_pending = 0;
    if (g_ui_size != 0)
        for (cPanel_column* column : g_view_controller.panel_columns)
            if (column) column->rescale_zone_widths();
    log_done("ui init");
    // Every element's key registered by its name, then the user's file.
    load_hotkeys();
}

// Step 42: two kinds of the catalogue with one id would make files name the
// wrong modifier.
void check_catalogue()
{
    if (!g_modifier_catalogue().has_duplicate_ids()) return;
    const char* text = "OVRA ERROR: two modifs with same ID in full modifs list!!!";
    log_message(text);
    post_ui_message(text, 1, FLT_MAX);
}

// Step 43.
void remove_program_leftover()
{
    text256 exe{};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return;
    exe[n] = 0;
    remove_update_leftover(exe);
}

// Step 44: the library brushes whose author is one of the user's ids.
void count_own_brushes()
{
    int32_t own = 0;
    for (const cBrush& brush : g_brush_library.brushes)
        if (g_app_state.own_author_ids.contains(brush.author_id)) ++own;
    g_app_state.own_brush_count = own;
}

void finish_ui()
{
    check_catalogue();
    remove_program_leftover();
    count_own_brushes();
    // pen pressure is never available on this platform yet, so Wintab on always warns
    if (g_app_state.wintab_enabled)
        post_ui_message("Tablet pen pressure doesn't work, read FAQ at website (help menu) to solve problem!", 1,
                        FLT_MAX);
    auto_theme();
}

} // namespace

bool is_weak_machine(int max_samples, bool fbo_supported, bool vbo_supported, int hardware_threads)
{
    return max_samples <= 2 || !fbo_supported || !vbo_supported || hardware_threads <= 2;
}

// Step 12: the GL driver's environment, before the driver is loaded. The
// texts live for the whole run, as putenv keeps the pointer.
void set_driver_environment(const cApp_state& app)
{
    static char gsync_on[] = "__GL_GSYNC_ALLOWED=1";
    static char gsync_off[] = "__GL_GSYNC_ALLOWED=0";
    static char vblank_on[] = "__GL_SYNC_TO_VBLANK=1";
    static char vblank_off[] = "__GL_SYNC_TO_VBLANK=0";
    static char yield_usleep[] = "__GL_YIELD=USLEEP";
    static char yield_nothing[] = "__GL_YIELD=NOTHING";
    putenv(app.gsync_allowed ? gsync_on : gsync_off);
    putenv(app.sync_to_vblank ? vblank_on : vblank_off);
    if (app.gl_yield == 1) putenv(yield_usleep);
    if (app.gl_yield == 2) putenv(yield_nothing);
}

bool remove_update_leftover(const char* program_file)
{
    text256 leftover{};
    if (text_length(program_file) + 4 > k_text256_max) return false;
    text_join(leftover, program_file, ".old");
    return file_exists(leftover) && std::remove(leftover) == 0;
}

void register_glut_callbacks()
{
    glutReshapeFunc(reshape_callback);
    glutDisplayFunc(display_callback);
    register_input_callbacks();
    glDisable(GL_POLYGON_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_CULL_FACE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
}

int run_startup(int argc, char** argv)
{
    set_up_process_memory(argv);
    install_app_state(&g_app_state);
    set_locale_and_random();
    const eProgram_folder folder = open_program_folder(argv);
    if (folder != eProgram_folder::opened) return 1;
    read_machine();
    load_settings();
    create_main_window(&argc, argv);
    check_gl();
    start_timers_and_load();
    finish_ui();

    std::atexit(shutdown_program);
    std::at_quick_exit(shutdown_program);
    std::atexit(shutdown_program);
    glutCloseFunc(shutdown_program);
    install_test_state_dump();
    glutMainLoop();
    shutdown_program();
    return 0;
}
