#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Expected errors in tests would drown the report; the log listener still sees them.
    engine::Log::SetEcho(false);
    return RUN_ALL_TESTS();
}
