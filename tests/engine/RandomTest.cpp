#include "engine/Random.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The shakes' generator gives the C library's rand48 numbers, the fixed seed 100 included.
TEST(Rand48Test, GivesTheCLibrarysNumbers)
{
    for (const uint32_t seed : {100u, 0u, 1u, 0xffffffffu}) {
        engine::Rand48 generator(seed);
        ::srand48(static_cast<long>(seed));
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(generator.next(), static_cast<int32_t>(::lrand48())) << "seed " << seed << ", value " << i;
    }
    // Reseeding starts the same jitter again.
    engine::Rand48 generator(100);
    const int32_t firstValue = generator.next();
    generator.next();
    generator.reseed(100);
    EXPECT_EQ(generator.next(), firstValue);
}

} // namespace
