// Installation of the UI painter and of the text metrics; the metrics'
// default measures with the UI font.
#include "ui/element/ui_painter.h"

#include "render/text_font.h"

namespace {
cUI_painter g_null_painter;
cUI_painter* g_painter = &g_null_painter;
cUI_text_metrics g_font_metrics;
cUI_text_metrics* g_metrics = &g_font_metrics;
}  // namespace

void install_ui_painter(cUI_painter* painter) { g_painter = painter ? painter : &g_null_painter; }

cUI_painter& ui_painter() { return *g_painter; }

int cUI_text_metrics::text_width(const char* text) { return text ? g_ui_font.text_width(text) : 0; }

int cUI_text_metrics::font_size() { return g_ui_font.size; }

int cUI_text_metrics::wrapped_line_count(int width, const char* text) { return ::wrapped_line_count(width, text); }

void install_ui_text_metrics(cUI_text_metrics* metrics) { g_metrics = metrics ? metrics : &g_font_metrics; }

cUI_text_metrics& ui_text_metrics() { return *g_metrics; }
