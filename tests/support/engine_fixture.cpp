/*
 * Starts the empty scene in the constructor, so a test can add objects before its first frame.
 */
#include "support/engine_fixture.h"

namespace tamburo::test {

EngineTest::EngineTest() : engine({TAMBURO_CONTENT_DIR, /*data_dir*/ "", /*seed*/ 1, /*network*/ true}) {
    scene = &engine.start_empty_scene();
}

void EngineTest::frames(int n, float dt) {
    for (int i = 0; i < n; ++i) engine.tick(dt);
}

}  // namespace tamburo::test
