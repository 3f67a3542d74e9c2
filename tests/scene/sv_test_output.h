// Death tests read standard error only; the engine reports misuse on standard output.
#ifndef SV_TEST_OUTPUT_H
#define SV_TEST_OUTPUT_H

#include <iostream>

#include <gtest/gtest.h>

#define SV_EXPECT_STDOUT_DEATH(statement, regex)      \
    EXPECT_DEATH(                                     \
        {                                             \
            std::cout.rdbuf(std::cerr.rdbuf());       \
            statement;                                \
        },                                            \
        regex)

#endif
