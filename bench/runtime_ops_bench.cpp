// The cost of the runtime's arithmetic operators on plain numbers, budget
// charges included: the braking formula as the procedure evaluates it (the
// formula wrapper's Nums), the same formula as a chain of operator calls,
// and single operators on two Ints, two Floats and an Int with a Float.
#include <benchmark/benchmark.h>

#include "procedures/num.h"
#include "runtime/arith.h"
#include "runtime/value.h"

namespace {

using procedures::Num;
using py::PyResult;
using py::Value;

// d = v*v/(2*a); t = v/a, word for word as transport_braking_distance writes
// it, on the inputs the dispatcher hands it (Floats inside Nums).
void BM_BrakingDistanceFormula(benchmark::State& state) {
  const Num v(Value::from_float(27.77777777777778));
  const Num a(Value::from_float(3.4));
  for (auto _ : state) {
    Num d = v * v / (2 * a);
    Num t = v / a;
    benchmark::DoNotOptimize(d);
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_BrakingDistanceFormula);

// The same formula as direct operator calls: every operator result is
// checked and its error passed up, as hand-written runtime code does.
PyResult<Value> braking(const Value& v, const Value& a, const Value& two, Value& t) {
  PY_TRY(Value vv, py::mul(v, v));
  PY_TRY(Value twice_a, py::mul(two, a));
  PY_TRY(Value d, py::truediv(vv, twice_a));
  PY_TRY(t, py::truediv(v, a));
  return d;
}

void BM_BrakingDistanceOperators(benchmark::State& state) {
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
BENCHMARK(BM_BrakingDistanceOperators);

// One operator on one pair of plain numbers.
void BM_Operator(benchmark::State& state, PyResult<Value> (*op)(const Value&, const Value&), Value x, Value y) {
  for (auto _ : state) {
    auto r = op(x, y);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK_CAPTURE(BM_Operator, AddInts, py::add, Value::from_int(123456789), Value::from_int(987654321));
BENCHMARK_CAPTURE(BM_Operator, AddFloats, py::add, Value::from_float(1.25), Value::from_float(2.5));
BENCHMARK_CAPTURE(BM_Operator, MulIntFloat, py::mul, Value::from_int(2), Value::from_float(3.4));

}  // namespace

BENCHMARK_MAIN();
