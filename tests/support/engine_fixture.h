#pragma once
// The smallest engine a test needs: content from the repository, the store in
// memory, seed 1, network online, an empty started scene and captured log lines.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "support/log_capture.h"

namespace tamburo::test {

constexpr float kFrame = 1.0f / 60.0f;

class EngineTest : public ::testing::Test {
protected:
    EngineTest();

    // Runs n frames of dt seconds each.
    void frames(int n, float dt = kFrame);

    LogCapture log;
    Engine engine;
    Scene* scene = nullptr;  // the empty scene started for the test
};

}  // namespace tamburo::test
