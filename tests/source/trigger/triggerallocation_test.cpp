// Evaluating a trigger tree allocates nothing (the event manager evaluates trees for every country and
// province each month): every heap allocation of this test program goes through the replacements of
// operator new below, which count while the test asks them to.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "triggerworld.h"

namespace {

std::atomic<bool> g_counting{false};
std::atomic<int64_t> g_allocations{0};

void* Allocate(std::size_t size, std::size_t alignment = 0) noexcept {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (size == 0) size = 1;
    if (alignment == 0) return std::malloc(size);
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment = 0) {
    if (void* memory = Allocate(size, alignment)) return memory;
    throw std::bad_alloc();
}

}  // namespace

// Every replaceable form, so that no memory is handed out by one allocator and given back to another.
void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }

namespace {

class TriggerAllocations : public trigger_test::CTriggerWorld {};

}  // namespace

TEST_F(TriggerAllocations, EvaluationAllocatesNothing) {
    // Every composite and scope kind but the random picks, each reached: the whole tree holds for
    // Valdoria in Holmgard (7), and the neighbour blocks under "not" try every neighbour.
    CAndTrigger root;
    trigger_test::ReadTrigger(root, R"(
        and = { war = no }
        or = { war = yes NOT = { war = yes } }
        owner = { war = no }
        controller = { }
        emperor = { war = no }
        from = { }
        this = { war = no }
        capital_scope = { any_neighbor_province = { war = no } }
        sea_zone = { }
        revolution_target = { }
        overlord = { }
        12 = { owner = { war = no } }
        KES = { NOT = { any_neighbor_country = { war = yes } } }
        NOT = { any_neighbor_province = { war = yes } }
        religion = solar
    )");
    ASSERT_EQ(root.GetChildCount(), 15);
    CEventScope scope(Tag("VAL"), 7);
    ASSERT_TRUE(root.Evaluate(scope));
    g_allocations = 0;
    g_counting = true;
    bool holds = true;
    for (int32_t i = 0; i < 10; ++i) holds = root.Evaluate(scope) && holds;
    g_counting = false;
    EXPECT_TRUE(holds);
    EXPECT_EQ(g_allocations.load(), 0);
}
