"""The python3 side of the compute and formula benchmarks: the same work as
the compute entry on the worked braking request, done by a lean pipeline
(json.loads, a unit reader with a dict of scales, the formula, rounding,
json.dumps), and the braking formula alone on floats. Prints one line per
figure, the median of several timeit repeats, in the units Google Benchmark
uses: "python3 NAME N ns". Run by bench/compare_python.sh beside the C++
benchmarks; it owns no expected values."""
import json
import sys
import timeit

REQUEST = ('{"key":"transport_braking_distance","inputs":'
           '{"v":"100 km/h","a":"3.4 m/s^2"},"target":null}')

# Scales to SI of the units the worked request uses, and their kinds.
SCALES = {
    "km/h": (1000.0 / 3600.0, "speed"),
    "m/s": (1.0, "speed"),
    "m/s^2": (1.0, "acceleration"),
    "m": (1.0, "length"),
    "s": (1.0, "time"),
}


def read_quantity(text):
    number, _, unit = text.strip().partition(" ")
    scale, kind = SCALES[unit.strip()]
    return float(number) * scale, kind


def compute(request):
    req = json.loads(request)
    v, _ = read_quantity(req["inputs"]["v"])
    a, _ = read_quantity(req["inputs"]["a"])
    d = v * v / (2 * a)
    t = v / a
    return json.dumps({
        "key": req["key"],
        "status": "solved",
        "target": req["target"],
        "inputs": {"v": {"value": round(v, 6), "unit": "m/s"},
                   "a": {"value": round(a, 6), "unit": "m/s^2"}},
        "outputs": {"d": {"value": round(d, 6), "unit": "m", "label": "Braking distance"},
                    "t": {"value": round(t, 6), "unit": "s", "label": "Braking time"}},
        "notes": [],
    })


def median_ns(stmt, number, setup="pass"):
    # A setup string makes its names locals of the timed loop, as a
    # function's own variables are.
    runs = sorted(timeit.repeat(stmt, setup=setup, number=number, repeat=7))
    return runs[len(runs) // 2] / number * 1e9


def main():
    print(f"python3 compute_json {median_ns(lambda: compute(REQUEST), 20000):.1f} ns")
    print(f"python3 response_bytes {len(compute(REQUEST))}")
    formula_ns = median_ns("d = v * v / (2 * a); t = v / a", 200000,
                           setup="v = 27.77777777777778; a = 3.4")
    print(f"python3 braking_formula {formula_ns:.1f} ns")
    return 0


if __name__ == "__main__":
    sys.exit(main())
