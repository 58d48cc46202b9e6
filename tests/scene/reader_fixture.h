#pragma once
// What the file reader tests share: a fresh scene, quiet recorders, a
// temporary folder for the hand-typed files and the format settings put back
// afterwards (an own file's "#Loader_settings" line changes them).
#include <gtest/gtest.h>

#include <string>

#include "scene/scene_document.h"
#include "support/recorders.h"
#include "support/scene_recorders.h"
#include "support/temp_folder.h"

class cReader_test : public ::testing::Test {
protected:
    cReader_test() : saved_(g_scene.loader) {}
    ~cReader_test() override { g_scene.loader = saved_; }

    // Writes the text as "in.obj" and returns its path.
    std::string file(const std::string& text, const std::string& name = "in.obj")
    {
        folder.write(name, text);
        return folder.file(name);
    }
    // Reads the text into the target with the hierarchy rebuilt.
    cFile_read_report read(const std::string& text, cScene_object& target, cBrush_record_sink* brushes = nullptr)
    {
        cFile_read_report report;
        EXPECT_TRUE(g_scene.read_file(file(text).c_str(), target, brushes, true, &report));
        return report;
    }

    cScene_reset reset;
    cRecording_scene_render_services render;
    cRecording_scene_shell_services shell;
    cRecording_ui_services ui;
    cTemp_folder folder;

private:
    cLoader_settings saved_;
};
