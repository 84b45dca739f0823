#pragma once

// Counts heap allocations made on the calling thread while a guard is alive, so a test can
// prove that a render path (processBlock and all it calls) never allocates.

#include <cstddef>

namespace testing_support
{
class AllocationGuard
{
public:
    AllocationGuard();
    ~AllocationGuard();

    AllocationGuard (const AllocationGuard&) = delete;
    AllocationGuard& operator= (const AllocationGuard&) = delete;

    // Allocations seen on this thread since the guard was made.
    std::size_t allocations() const;

private:
    std::size_t startCount;
    bool previouslyArmed;
};

// Total allocations counted on the calling thread while some guard was alive.
std::size_t countedAllocations();

// Whether plain malloc calls count too (not in sanitizer builds, whose runtimes own malloc;
// there only operator new is counted).
bool countsPlainMalloc();
} // namespace testing_support

// Runs a statement and fails the test when it allocated on this thread.
#define EXPECT_NO_ALLOCATION(statement)                                                        \
    do                                                                                         \
    {                                                                                          \
        ::testing_support::AllocationGuard allocationGuard_;                                   \
        statement;                                                                             \
        EXPECT_EQ (allocationGuard_.allocations(), 0u) << "allocated while running: " #statement; \
    } while (false)
