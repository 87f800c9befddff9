#include "engine/support/Log.hpp"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read the in-memory capture; nothing goes to the user's log file.
    return RUN_ALL_TESTS();
}
