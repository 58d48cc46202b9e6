/*
 * Defines the one settings object, which starts with the header's defaults.
 */
#include "scene/scene_settings.h"

cScene_settings g_scene_settings;
