// Counts every heap allocation of a benchmark binary, so that a benchmark
// can report its allocations per run beside its time. Include it in exactly
// one source file of a binary: it replaces the global operator new.
// The library's operator delete frees with std::free, so only new is
// replaced; GCC takes the replacement for a mismatch with that delete, but
// they agree (both are malloc and free).
#pragma once
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

inline std::atomic<size_t> g_allocations{0};
inline std::atomic<size_t> g_allocated_bytes{0};

void* operator new(size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  g_allocated_bytes.fetch_add(n, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}

// Allocations per iteration of a finished run, since the count `before`.
inline void count_allocations(benchmark::State& state, size_t before) {
  state.counters["allocs"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}

// The bytes asked of the heap per iteration since the count `before`: a
// bound on what a run holds at once.
inline void count_bytes(benchmark::State& state, size_t before) {
  state.counters["bytes"] = static_cast<double>(g_allocated_bytes.load() - before) / static_cast<double>(state.iterations());
}
