#pragma once
// Tests of the converter libraries as the build made them: loaded from the build's
// bin folder, freed afterwards, and nothing left in the private temporary folder.
#include <gtest/gtest.h>

#include "../imaging/image_fixtures.h"
#include "api/plugin_binding.h"
#include "support/run_command.h"

namespace tess::test {

class PluginTest : public ::testing::Test {
  protected:
    void SetUp() override { tess::api::SetPluginFolder(TESSALINE_BIN_DIR); }
    void TearDown() override {
        ConvFreePlugin();
        tess::api::SetPluginFolder("");
        EXPECT_TRUE(PrivateTempFiles().empty());
    }
    ScratchDir dir_;
};

}  // namespace tess::test
