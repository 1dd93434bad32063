#pragma once
// SDL (video, events, timers) and SDL_ttf up for a whole test suite, on the drivers the
// environment names (CTest sets the dummy ones).
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

namespace brakka::testing {

class SdlSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER), 0) << SDL_GetError();
        ASSERT_EQ(TTF_Init(), 0);
    }
    static void TearDownTestSuite() {
        TTF_Quit();
        SDL_Quit();
    }
};

}  // namespace brakka::testing
