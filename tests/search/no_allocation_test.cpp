#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "search_harness.h"

namespace {
// Allocations counted while `counting` is set (the test binary is single-threaded).
long allocations = 0;
bool counting = false;
}  // namespace

void* operator new(std::size_t n) {
  if (counting) ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace tamsin {
namespace {

using testing_support::SearchFixture;

struct NoAllocation : SearchFixture {};

TEST_F(NoAllocation, SearchAllocatesNothing) {
  // The counter sees an allocation.
  counting = true;
  int* volatile probe = new int(1);
  delete probe;
  counting = false;
  ASSERT_EQ(allocations, 1);

  setup("r3k2r/pppq1ppp/2npbn2/4p3/2B1P3/2NP1N2/PPPQ1PPP/R3K2R w KQkq - 0 1", WHITE);
  allocations = 0;
  counting = true;
  engine_node(6, -SCORE_INFINITY, SCORE_INFINITY);
  opponent_node(5, -SCORE_INFINITY, SCORE_INFINITY);
  counting = false;
  EXPECT_EQ(allocations, 0);
  EXPECT_GT(node_count, 1000);
}

}  // namespace
}  // namespace tamsin
