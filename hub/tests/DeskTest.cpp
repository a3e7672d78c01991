#include <gtest/gtest.h>
TEST(Desk, Builds) {}
