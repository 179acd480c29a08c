// Counts every heap allocation of a benchmark binary, so that a benchmark
// can report its allocations per run beside its time, and the most bytes it
// held at once. Include it in exactly one source file of a binary: it
// replaces the global operator new and delete. Both count a block by the
// size malloc gave it, so that a delete takes off what its new added.
#pragma once
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <malloc.h>

inline std::atomic<size_t> g_allocations{0};
inline std::atomic<size_t> g_allocated_bytes{0};

inline std::atomic<size_t> g_live_bytes{0};
inline std::atomic<size_t> g_peak_bytes{0};

void* operator new(size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  g_allocated_bytes.fetch_add(n, std::memory_order_relaxed);
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  const size_t live = g_live_bytes.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
  size_t peak = g_peak_bytes.load(std::memory_order_relaxed);
  while (live > peak && !g_peak_bytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
  }
  return p;
}

void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  g_live_bytes.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

// The most bytes held at once above those held before, in a run of `body`.
template <class Body>
size_t peak_bytes_of(Body body) {
  const size_t before = g_live_bytes.load();
  g_peak_bytes.store(before);
  body();
  return g_peak_bytes.load() - before;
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
