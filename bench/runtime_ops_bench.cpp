// The cost of the runtime's arithmetic operators on plain numbers, budget
// charges included: a formula as a procedure evaluates it, and single
// additions of two Ints and of two Floats.
#include <benchmark/benchmark.h>

#include "runtime/py_arith.h"
#include "runtime/py_value.h"

namespace {

using py::PyResult;
using py::Value;

// d = v*v/(2*a); t = v/a, written as a procedure writes it: every operator
// result is checked and its error passed up.
PyResult<Value> braking(const Value& v, const Value& a, const Value& two, Value& t) {
  PY_TRY(Value vv, py::mul(v, v));
  PY_TRY(Value twice_a, py::mul(two, a));
  PY_TRY(Value d, py::truediv(vv, twice_a));
  PY_TRY(t, py::truediv(v, a));
  return d;
}

void BM_BrakingDistanceFormula(benchmark::State& state) {
  const Value v = Value::from_float(27.77777777777778);
  const Value a = Value::from_float(3.4);
  const Value two = Value::from_int(2);
  Value t;
  for (auto _ : state) {
    auto d = braking(v, a, two, t);
    benchmark::DoNotOptimize(d);
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_BrakingDistanceFormula);

void BM_AddInts(benchmark::State& state) {
  const Value x = Value::from_int(123456789);
  const Value y = Value::from_int(987654321);
  for (auto _ : state) {
    auto r = py::add(x, y);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_AddInts);

void BM_AddFloats(benchmark::State& state) {
  const Value x = Value::from_float(1.25);
  const Value y = Value::from_float(2.5);
  for (auto _ : state) {
    auto r = py::add(x, y);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_AddFloats);

}  // namespace

BENCHMARK_MAIN();
