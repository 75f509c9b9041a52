// A fresh desktop host for each test: the default screen, no script, no
// storage root from the environment.
#ifndef TESSIVANE_PLATFORM_HOST_TESTS_FIXTURE_H
#define TESSIVANE_PLATFORM_HOST_TESTS_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/host/host.h"
#include "platform/inkview.h"

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("TESSIVANE_SCREEN");
        unsetenv("TESSIVANE_SCRIPT");
        host_reset();
    }
    void TearDown() override { host_reset(); }

    // Black pixels of the drawn screen inside a rectangle.
    static int dark_in(int x, int y, int w, int h) {
        int n = 0;
        for (int j = y; j < y + h; j++)
            for (int i = x; i < x + w; i++) n += host_drawn_pixel(i, j) == 0;
        return n;
    }
};

#endif
