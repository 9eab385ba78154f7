#pragma once

#include "driver/ScreenDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

// The screen driver as the tests use it: its failures fail the running test.
inline driver::ScreenDriver testDriver()
{
    return driver::ScreenDriver([](const std::string& message) { ADD_FAILURE() << message; });
}

} // namespace testing_support
