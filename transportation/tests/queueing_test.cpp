// The random queue models and the first-come-first-served replay through
// the compute entry: the worked values, every message and the order of the
// checks, the messages that input coercion answers first (by calling the
// procedure itself), the replay's bound on its servers, and a differential
// run against a python3 transcription over random inputs in varied units.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "lib/entries.h"
#include "model-test-support/compute_oracle.h"
#include "num/bigint.h"
#include "procedures/queueing.h"

namespace {

using compute_oracle::Case;
using compute_oracle::expect_worked;
using py::Value;

// JSON has no literal for NaN or infinity, so the tests that use these two constants build the
// values here and call the procedures directly instead of sending a request.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

const char* const kMm1 = "transport_mm1_queue";
const char* const kMd1 = "transport_md1_queue";
const char* const kMmc = "transport_mmc_queue";
const char* const kErlangB = "transport_erlang_b_blocking";
const char* const kFifo = "transport_fifo_queue_simulation";

// The leading "!" is not part of the message. It marks a refusal by the procedure itself, and
// direct() adds the same mark, so one constant serves both the request tables and the direct
// calls. A refusal by input coercion appears in the tables without it, as in "INVALID_INPUT c:
// must be at least 1, got 0."
const std::string kBelowMu = "!the arrival rate must be below the service rate (rho < 1)";
const std::string kServers200 = "!the number of servers must be a whole number from 1 to 200";
const std::string kServers1000 = "!the number of servers must be a whole number from 1 to 1000";
// The replay has two server messages. This one answers a count below 1 or a value that is not an
// integer, and kServers1000 answers a count above the bound. The two multi-server formulas use a
// single range message for both ends.
const std::string kServersFrom1 = "!the number of servers must be a whole number >= 1";

Value num(double x) { return Value::from_float(x); }
Value list(std::vector<double> xs) { return Value::from_f64_list(xs); }
// Reduces a result to "solved" or "!" plus the message and drops the computed numbers. A test
// through it therefore proves which check answered, while the tables of worked values prove the
// figures.
std::string direct(const py::PyResult<Value>& r) { return r.is_error() ? "!" + r.error().message : "solved"; }

// With lam 0.1 and mu 0.2, rho is 0.5, so L = 0.5 / 0.5 = 1, Lq = 0.25 / 0.5 = 0.5, W = 1 / 0.1 =
// 10 and Wq = 0.5 / 0.1 = 5. Rates are compared after unit conversion: 30 per minute is 0.5 per
// second, which exceeds 0.2 and is refused. The sign of each rate is judged before the load, so
// two zero rates give the message about lam and not the one about rho.
TEST(SingleServerQueues, WorkedValuesAndMessages) {
  expect_worked(kMm1, {
                      {R"("lam":"0.111111 1/s","mu":"0.138889 1/s")",
                       "rho=0.799998560001;L=3.99996400029;Lq=3.19996544029;W=35.9997120023;Wq=28.7997177623;P0=0.200001439999;"},
                      {R"("lam":"0.1 1/s","mu":"0.2 1/s")",
                       "rho=0.5;L=1.0;Lq=0.5;W=10.0;Wq=5.0;P0=0.5;"},
                      // Just below the service rate: long, but an answer.
                      {R"("lam":"0.49999 1/s","mu":"0.5 1/s")",
                       "rho=0.99998;L=49998.9999999;Lq=49998.0000199;W=99999.9999999;Wq=99997.9999999;P0=2e-05;"},
                      {R"("lam":"0.5 1/s","mu":"0.5 1/s")", kBelowMu},
                      {R"("lam":"30 1/min","mu":"0.2 1/s")", kBelowMu},
                      {R"("lam":"0 1/s","mu":"0 1/s")", "!lam must be positive"},
                      {R"("lam":"0.1 1/s","mu":"-0.2 1/s")", "!mu must be positive"},
                  });
  // Constant service halves the waiting line and the wait of M/M/1.
  expect_worked(kMd1, {
                      {R"("lam":"0.111111 1/s","mu":"0.138889 1/s")",
                       "Lq=1.59998272014;Wq=14.3998588811;W=21.5998531212;L=2.39998128014;"},
                      {R"("lam":"0.1 1/s","mu":"0.2 1/s")", "Lq=0.25;Wq=2.5;W=7.5;L=0.75;"},
                      {R"("lam":"0.49999 1/s","mu":"0.5 1/s")",
                       "Lq=24999.00001;Wq=49998.9999999;W=50000.9999999;L=24999.99999;"},
                      {R"("lam":"0.5 1/s","mu":"0.5 1/s")", kBelowMu},
                      {R"("lam":"-1 1/h","mu":"0.5 1/s")", "!lam must be positive"},
                  });
  // Both arguments are bad here, and the NaN in lam is named first.
  EXPECT_EQ(direct(procedures::transport_mm1_queue(num(kNaN), num(-1))), "!lam must be a finite number");
  // A zero lam would fail the sign check, yet the infinite mu is what gets reported. Both rates
  // must therefore be tested for finiteness before either is tested for sign; merging the two
  // checks into one pass per argument would break this line.
  EXPECT_EQ(direct(procedures::transport_md1_queue(num(0), num(kInf))), "!mu must be a finite number");
}

TEST(MultiServerQueues, WorkedValuesAndMessages) {
  // For one server with lam 0.1 and mu 0.2, the load a and rho are both 0.5, the sum over fewer
  // servers is 1 and the last term is 0.5. Dividing that term by 1 - rho gives 1, so P_wait = 1 /
  // (1 + 1) = 0.5, then Lq = 0.5 * 0.5 / 0.5 = 0.5 and Wq = 0.5 / 0.1 = 5. The counts 200 and 201
  // sit on either side of the bound.
  expect_worked(kMmc, {
                      {R"("lam":"0.416667 1/s","mu":"0.111111 1/s","c":5)",
                       "P_wait=0.461791340171;Lq=1.38538399527;Wq=3.32491892871;W=12.3249279287;L=5.13539074528;"},
                      {R"("lam":"1500 1/h","mu":"400 1/h","c":5)",
                       "P_wait=0.461788959025;Lq=1.38536687708;Wq=3.32488050498;W=12.324880505;L=5.13536687708;"},
                      // One server is M/M/1.
                      {R"("lam":"0.1 1/s","mu":"0.2 1/s","c":1)",
                       "P_wait=0.5;Lq=0.5;Wq=5.0;W=10.0;L=1.0;"},
                      {R"("lam":"150 1/s","mu":"1 1/s","c":200)",
                       "P_wait=6.01519277354e-05;Lq=0.000180455783206;Wq=1.20303855471e-06;W=1.00000120304;L=150.000180456;"},
                      {R"("lam":"150 1/s","mu":"1 1/s","c":201)", kServers200},
                      // (lam / mu) / c is exactly 1.
                      {R"("lam":"0.5 1/s","mu":"0.25 1/s","c":2)", "!the arrival rate must be below c mu (rho < 1)"},
                      // The servers before the load.
                      {R"("lam":"5 1/s","mu":"0.25 1/s","c":201)", kServers200},
                      {R"("lam":"0 1/s","mu":"0.25 1/s","c":201)", "!lam must be positive"},
                      {R"("lam":"0.5 1/s","mu":"0.25 1/s","c":0)", "INVALID_INPUT c: must be at least 1, got 0."},
                  });
  // Blocking starts at B = 1 and is updated for k = 1 to c as aB / (k + aB), where a is lam / mu.
  // With a = 100 and two servers, B goes from 1 to 100 / 101 = 0.990099, then to 99.0099 /
  // 101.0099 = 0.9802. Nothing is refused for overload, because arrivals that find no free server
  // are lost instead of queueing. The hourly loss is lam * B * 3600 with lam per second, so 1 *
  // 0.5 * 3600 = 1800.
  expect_worked(kErlangB, {
                          {R"("lam":"0.0166667 1/s","mu":"0.000138889 1/s","c":120)",
                           "P_block=0.0694194629958;carried=111.669798444;lost_per_h=4.16517611009;"},
                          // 60 veh/h arriving: 60 P_block of them turned away.
                          {R"("lam":"60 1/h","mu":"0.5 1/h","c":120)",
                           "P_block=0.0694187690644;carried=111.669747712;lost_per_h=4.16512614387;"},
                          // One server: a / (1 + a).
                          {R"("lam":"1 1/s","mu":"1 1/s","c":1)",
                           "P_block=0.5;carried=0.5;lost_per_h=1800.0;"},
                          // A load far above the servers: almost all turned away.
                          {R"("lam":"100 1/s","mu":"1 1/s","c":2)",
                           "P_block=0.980199960792;carried=1.9800039208;lost_per_h=352871.985885;"},
                          {R"("lam":"900 1/h","mu":"1 1/h","c":1000)",
                           "P_block=5.92986267015e-05;carried=899.946631236;lost_per_h=0.0533687640313;"},
                          {R"("lam":"900 1/h","mu":"1 1/h","c":1001)", kServers1000},
                          {R"("lam":"900 1/h","mu":"0 1/h","c":1001)", "!mu must be positive"},
                      });
}

// A request with c = 0 is stopped by coercion, so the lower end of the procedures' own range check
// is reached by calling them directly. The rates 0.1 and 0.2 are valid and stable for one server,
// which leaves the count as the sole reason for a refusal.
TEST(MultiServerQueues, ServerCountsTheCoercionAnswersFirst) {
  using procedures::transport_erlang_b_blocking;
  using procedures::transport_mmc_queue;
  // 10^20 is beyond a 64-bit integer, whose signed maximum is about 9.22 * 10^18, so it has to be
  // held as a big integer. It must get the ordinary range message, not a conversion failure.
  const Value big = Value::from_bigint(*num::BigInt::from_decimal("100000000000000000000"));
  EXPECT_EQ(direct(transport_mmc_queue(num(0.1), num(0.2), Value::from_int(0))), kServers200);
  // A float is refused even when its value is whole: the check is on the type as well as the
  // range.
  EXPECT_EQ(direct(transport_mmc_queue(num(0.1), num(0.2), num(2.0))), kServers200);
  EXPECT_EQ(direct(transport_mmc_queue(num(0.1), num(0.2), big)), kServers200);
  // A boolean counts as an integer, as it does in Python, so true means one server. The load is
  // then 0.5 and the call is solved.
  EXPECT_EQ(direct(transport_mmc_queue(num(0.1), num(0.2), Value::from_bool(true))), "solved");
  EXPECT_EQ(direct(transport_erlang_b_blocking(num(0.1), num(0.2), Value::from_int(-3))), kServers1000);
  // The text "3" is not parsed into a number at this level; it gets the same message as a count
  // out of range.
  EXPECT_EQ(direct(transport_erlang_b_blocking(num(0.1), num(0.2), Value::from_str("3"))), kServers1000);
  EXPECT_EQ(direct(transport_erlang_b_blocking(num(0.1), num(0.2), big)), kServers1000);
  // Both lam and c are bad, and the rate is reported: the rates are checked before the servers.
  EXPECT_EQ(direct(transport_erlang_b_blocking(num(kInf), num(0.2), big)), "!lam must be a finite number");
}

// The text is the inside of the inputs object, without its braces, so that a row can append a
// server count such as ,"c":2 to it.
const char* const kWorkedFifo = R"("arrivals":[0,5,7,12,14,20,21],"service":[8,6,9,4,7,5,6])";

TEST(FifoQueueSimulation, WorkedValuesAndMessages) {
  // One server starts the seven services at 0, 8, 14, 23, 27, 34 and 39, and subtracting the
  // arrival times gives the waits. They sum to 66, so the mean is 66 / 7 = 9.42857; adding 45 of
  // service gives 111 / 7 = 15.8571 in the system. The line is longest at time 21, when the
  // arrivals of 12, 14, 20 and 21 are all waiting.
  const std::string kWorked =
      "waits=[0.0,3.0,7.0,11.0,13.0,14.0,18.0];mean_wait=9.42857142857;max_wait=18.0;"
      "mean_time_in_system=15.8571428571;last_departure=45.0;max_queue=4.0;";
  // With no waiting, each departure is arrival plus service. The latest is 21 + 6 = 27, and the
  // mean time in the system is the mean service time, 45 / 7 = 6.42857.
  const std::string kNobodyWaits =
      "waits=[0.0,0.0,0.0,0.0,0.0,0.0,0.0];mean_wait=0.0;max_wait=0.0;"
      "mean_time_in_system=6.42857142857;last_departure=27.0;max_queue=0.0;";
  // In the row with arrivals 0, 1, 5 the second customer starts service at 5, just as the third
  // joins. Counting the one who leaves first keeps the longest line at 1; the other order would
  // give 2. The later rows fix the order of refusals: entries of the lists, then the server bound,
  // then matching lengths and arrival order. So service [1,2,3] for two arrivals with c = 1001
  // gets the server message, although its lengths do not match either.
  expect_worked(kFifo,
            {
                {kWorkedFifo, kWorked},
                {std::string(kWorkedFifo) + R"(,"c":1)", kWorked},
                // One service time for every arrival.
                {R"("arrivals":[0,1],"service":[5])",
                 "waits=[0.0,4.0];mean_wait=2.0;max_wait=4.0;mean_time_in_system=7.0;last_departure=10.0;max_queue=1.0;"},
                // One leaves the line at 5 as the next joins it: leaving counts first.
                {R"("arrivals":[0,1,5],"service":[5,5,1])",
                 "waits=[0.0,4.0,5.0];mean_wait=3.0;max_wait=5.0;mean_time_in_system=6.66666666667;last_departure=11.0;max_queue=1.0;"},
                // Equal arrival times are in order.
                {R"("arrivals":[0,0,0],"service":[2],"c":2)",
                 "waits=[0.0,0.0,2.0];mean_wait=0.666666666667;max_wait=2.0;mean_time_in_system=2.66666666667;last_departure=4.0;max_queue=1.0;"},
                // The last departure is the first arrival's.
                {R"("arrivals":[0,1,2],"service":[10,1,1],"c":2)",
                 "waits=[0.0,0.0,0.0];mean_wait=0.0;max_wait=0.0;mean_time_in_system=4.0;last_departure=10.0;max_queue=0.0;"},
                // With two servers the waits need not grow with the order.
                {std::string(kWorkedFifo) + R"(,"c":2)",
                 "waits=[0.0,0.0,1.0,0.0,2.0,0.0,2.0];mean_wait=0.714285714286;max_wait=2.0;"
                 "mean_time_in_system=7.14285714286;last_departure=29.0;max_queue=1.0;"},
                // As many servers as arrivals, or the most there may be: no one waits.
                {std::string(kWorkedFifo) + R"(,"c":7)", kNobodyWaits},
                {std::string(kWorkedFifo) + R"(,"c":1000)", kNobodyWaits},
                {R"("arrivals":[3],"service":[4.5])",
                 "waits=[0.0];mean_wait=0.0;max_wait=0.0;mean_time_in_system=4.5;last_departure=7.5;max_queue=0.0;"},
                {R"("arrivals":[5,0,7],"service":[1])", "!arrival times must be in increasing order"},
                {R"("arrivals":[0,1,2],"service":[1,2])", "!give one service time for every arrival (or one for all)"},
                {R"("arrivals":[0,1],"service":[1,2,3])", "!give one service time for every arrival (or one for all)"},
                {R"("arrivals":[0,1],"service":[1,0])", "!every entry of service must be positive"},
                {R"("arrivals":[0,-1],"service":[1])", "!every entry of arrivals must be zero or positive"},
                {R"("arrivals":[],"service":[1])", "!arrivals must be a list of numbers"},
                {R"("arrivals":[0],"service":[])", "!service must be a list of numbers"},
                // The lists are judged before the servers and the order.
                {R"("arrivals":[5,0],"service":[0],"c":1001)", "!every entry of service must be positive"},
                {R"("arrivals":[5,0],"service":[1,2,3],"c":1001)", kServers1000},
                {R"("arrivals":[0,1],"service":[1],"c":0)", "INVALID_INPUT c: must be at least 1, got 0."},
            });
}

// Servers beyond the bound are refused at once, whatever their number;
// within it nothing changes.
TEST(FifoQueueSimulation, ServersAreBounded) {
  // The largest signed 64-bit count passes coercion and must be refused by the bound itself. The
  // replay in the transcription keeps one free time per server, so a count like this must not
  // reach that step. A count of 10^20 is stopped earlier, by coercion.
  expect_worked(kFifo, {
                       {std::string(kWorkedFifo) + R"(,"c":1001)", kServers1000},
                       {std::string(kWorkedFifo) + R"(,"c":9223372036854775807)", kServers1000},
                       {std::string(kWorkedFifo) + R"(,"c":100000000000000000000)",
                        "INVALID_INPUT c: expected a whole number written exactly, got 1e+20."},
                   });
  using procedures::transport_fifo_queue_simulation;
  // Called directly, the big integer passes the check for a whole number of at least 1 and then
  // meets the upper bound, hence kServers1000 and not kServersFrom1.
  const Value big = Value::from_bigint(*num::BigInt::from_decimal("100000000000000000000"));
  EXPECT_EQ(direct(transport_fifo_queue_simulation(list({0, 1}), list({5}), big)), kServers1000);
  // The bound is inclusive. Whoever changes kMaxSimulatedServers must also change the message in
  // kServers1000, the rows with c = 1001, the limit in the python transcription and the draws
  // around 1000 in random_cases.
  EXPECT_EQ(direct(transport_fifo_queue_simulation(list({0, 1}), list({5}),
                                                   Value::from_int(procedures::kMaxSimulatedServers))),
            "solved");
}

TEST(FifoQueueSimulation, ChecksTheCoercionAnswersFirst) {
  using procedures::transport_fifo_queue_simulation;
  EXPECT_EQ(direct(transport_fifo_queue_simulation(list({0, 1}), list({5}), Value::from_int(0))), kServersFrom1);
  EXPECT_EQ(direct(transport_fifo_queue_simulation(list({0, 1}), list({5}), num(2.0))), kServersFrom1);
  // A default-constructed Value is refused and not read as one server. Leaving c out of a request,
  // by contrast, does give one server, as the worked table shows.
  EXPECT_EQ(direct(transport_fifo_queue_simulation(list({0, 1}), list({5}), Value())), kServersFrom1);
  // NaN compares false with everything, so it would also fail the order check. The expected
  // message shows that the entries are judged before the order.
  EXPECT_EQ(direct(transport_fifo_queue_simulation(list({0, kNaN}), list({5}), Value::from_int(1))),
            "!arrivals must hold finite numbers");
  EXPECT_EQ(direct(transport_fifo_queue_simulation(list({0, 1}), Value::from_str("5"), Value::from_int(1))),
            "!service must be a list of numbers");
  // A single arrival needs no order; the service Tuple serves as a list.
  EXPECT_EQ(direct(transport_fifo_queue_simulation(list({2}), Value::from_tuple({num(1)}), Value::from_int(1))),
            "solved");
}

// python3 transcription of the five procedures, after the kit's prelude; the
// replay's bound on its servers is this program's own.
const char* const kTranscription = R"PY(
def number_list(name, value, positive, nonneg):
    req(0 < len(value), name + ' must be a list of numbers')
    for x in value:
        req(math.isfinite(x), name + ' must hold finite numbers')
        if positive: req(0 < x, 'every entry of ' + name + ' must be positive')
        if nonneg: req(0 <= x, 'every entry of ' + name + ' must be zero or positive')
    return [float(x) for x in value]
def whole(c, lo, hi):
    return isinstance(c, int) and lo <= c and (hi is None or c <= hi)
def mm1(lam, mu):
    pos({'lam': lam, 'mu': mu})
    req(lam < mu, 'the arrival rate must be below the service rate (rho < 1)')
    rho = lam / mu
    return [clean(rho), clean(rho / (1 - rho)), clean((rho * rho) / (1 - rho)), clean(1 / (mu - lam)),
            clean(rho / (mu - lam)), clean(1 - rho)]
def md1(lam, mu):
    pos({'lam': lam, 'mu': mu})
    req(lam < mu, 'the arrival rate must be below the service rate (rho < 1)')
    rho = lam / mu
    Lq = (rho * rho) / (2 * (1 - rho))
    return [clean(Lq), clean(rho / ((2 * mu) * (1 - rho))), clean((2 - rho) / ((2 * mu) * (1 - rho))), clean(Lq + rho)]
def mmc(lam, mu, c):
    pos({'lam': lam, 'mu': mu})
    req(whole(c, 1, 200), 'the number of servers must be a whole number from 1 to 200')
    a = lam / mu
    rho = a / c
    req(rho < 1, 'the arrival rate must be below c mu (rho < 1)')
    term = total = 1.0
    for k in range(1, c):
        term = term * (a / k)
        total = total + term
    last = (term * a) / c
    P_wait = (last / (1 - rho)) / (total + last / (1 - rho))
    Lq = (P_wait * rho) / (1 - rho)
    Wq = Lq / lam
    return [clean(P_wait), clean(Lq), clean(Wq), clean(Wq + 1 / mu), clean(Lq + a)]
def erlang_b(lam, mu, c):
    pos({'lam': lam, 'mu': mu})
    req(whole(c, 1, 1000), 'the number of servers must be a whole number from 1 to 1000')
    a = lam / mu
    B = 1.0
    for k in range(1, c + 1):
        B = (a * B) / (k + a * B)
    return [clean(B), clean(a * (1 - B)), clean(lam * B * 3600)]
def fifo(arrivals, service, c=1):
    arrivals = number_list('arrivals', arrivals, False, True)
    service = number_list('service', service, True, False)
    req(whole(c, 1, None), 'the number of servers must be a whole number >= 1')
    req(c <= 1000, 'the number of servers must be a whole number from 1 to 1000')
    if len(service) == 1:
        service = service * len(arrivals)
    req(len(service) == len(arrivals), 'give one service time for every arrival (or one for all)')
    req(all([x <= y for x, y in zip(arrivals, arrivals[1:])]), 'arrival times must be in increasing order')
    free = [arrivals[0]] * c
    waits, departures = [], []
    for a, s in zip(arrivals, service):
        start = max(a, free[0])
        waits.append(start - a)
        departures.append(start + s)
        free[0] = start + s
        free.sort()
    events = [(a, 1) for a, w in zip(arrivals, waits) if 0 < w] + [(a + w, -1) for a, w in zip(arrivals, waits) if 0 < w]
    q = q_max = 0
    for t, d in sorted(events, key=lambda e: (e[0], e[1])):
        q += d
        q_max = max(q_max, q)
    n = len(arrivals)
    return [[clean(w) for w in waits], clean(math.fsum(waits) / n), clean(max(waits)),
            clean(math.fsum([w + s for w, s in zip(waits, service)]) / n), clean(max(departures)), float(q_max)]
PROCS = {'transport_mm1_queue': mm1, 'transport_md1_queue': md1, 'transport_mmc_queue': mmc,
         'transport_erlang_b_blocking': erlang_b, 'transport_fifo_queue_simulation': fifo}
)PY";

// Arrival and service times go out as bare numbers, unlike the rates, which are drawn as
// quantities with a unit.
json::Value numbers(const std::vector<double>& xs) {
  json::Value out = json::Value::array();
  for (double x : xs) out.push(json::Value::number(x));
  return out;
}

// Makes five cases per round, one for each procedure, from a single seeded stream. Adding,
// removing or reordering a draw changes the cases after it, and so the tallies the agreement test
// checks. The order inside the braced lists is fixed, because C++ evaluates their elements from
// left to right.
std::vector<Case> random_cases(uint64_t seed, int rounds) {
  compute_oracle::Draw d(seed);
  std::vector<Case> out;
  // A lower limit of -0.05 lets a few rates come out negative, so that the sign message is
  // exercised beside the solved cases.
  auto rate = [&](double lo, double hi) { return d.quantity(d.uniform(lo, hi), "vehicle_flow"); };
  // The int64_t keeps the count an integer in the request; the procedures refuse a float even when
  // it is whole.
  auto servers = [&](int lo, int hi) { return json::Value::number(int64_t{d.integer(lo, hi)}); };
  for (int i = 0; i < rounds; ++i) {
    // Both rates come from the same range, so lam is at or above mu in roughly half the draws, and
    // those cases test the refusal for load.
    out.push_back({kMm1, {{"lam", rate(-0.05, 1)}, {"mu", rate(-0.05, 1)}}});
    out.push_back({kMd1, {{"lam", rate(-0.05, 1)}, {"mu", rate(-0.05, 1)}}});
    // One case in ten draws 190 to 210 servers, on both sides of the limit of 200. The others use
    // 1 to 30, where lam up to 5 and mu up to 1 give stable and overloaded queues alike.
    out.push_back({kMmc, {{"lam", rate(-0.05, 5)},
                          {"mu", rate(0.01, 1)},
                          {"c", d.one_in(10) ? servers(190, 210) : servers(1, 30)}}});
    // Overload is not refused here, so mu may be as small as 0.001, which takes lam / mu up to
    // 5000, far above the number of servers.
    out.push_back({kErlangB, {{"lam", rate(-0.05, 5)},
                              {"mu", rate(0.001, 1)},
                              {"c", d.one_in(10) ? servers(990, 1010) : servers(1, 150)}}});
    // Arrivals in order (now and then one out of it), one service time or
    // one each (now and then one short).
    const size_t n = static_cast<size_t>(d.integer(1, 40));
    // The service list has one entry, n entries or n - 1. The short form is not always a mismatch:
    // for n = 2 it leaves a single time that serves both arrivals, and for n = 1 it leaves an
    // empty list, which has its own message.
    std::vector<double> arrivals(n), service(d.one_in(3) ? 1 : n - (d.one_in(15) ? 1 : 0));
    // Starting at -0.5 yields a negative arrival when the first step added is below 0.5; a larger
    // step brings the first arrival to zero or above.
    double t = d.one_in(10) ? -0.5 : d.uniform(0, 5);
    // t is the running clock and each arrival takes its new value. A step of zero, one time in
    // four, makes equal arrival times, which count as being in order.
    for (double& a : arrivals) a = t += d.one_in(4) ? 0.0 : d.uniform(0, 12);
    if (n > 2 && d.one_in(12)) std::swap(arrivals[0], arrivals[n - 1]);
    // Whole service times now and then, so that servers come free together.
    for (double& s : service) s = d.one_in(60) ? 0.0 : d.one_in(2) ? d.integer(1, 6) : d.uniform(0.1, 15);
    Case fifo{kFifo, {{"arrivals", numbers(arrivals)}, {"service", numbers(service)}}};
    // A third of the cases leave c out and so test its default of one server on both sides. One in
    // twenty of the rest draws a count from 995 to 1005, around the bound.
    if (!d.one_in(3)) fifo.inputs.emplace_back("c", d.one_in(20) ? servers(995, 1005) : servers(1, 6));
    out.push_back(fifo);
  }
  return out;
}

TEST(QueueingProcedures, AgreeWithPythonTranscription) {
  // 150 rounds make 750 cases, which the C++ entry and the python transcription both answer.
  const compute_oracle::Tally t = compute_oracle::expect_agrees_with_python(kTranscription, random_cases(9, 150), 0.0);
  // The two floors guard the generator, not the procedures. If a change to the draws had nearly
  // every case refused, the two sides could still agree while the formulas went untested.
  EXPECT_GT(t.solved, 350);
  EXPECT_GT(t.refused, 150);
}

// Wide inputs: an answer with every number finite, or the procedure's own
// message; never an internal error.
TEST(QueueingProcedures, RandomInputsNeverFailInternally) {
  // The 500 ordinary cases come first, from another seed than the agreement test uses; 1200 wide
  // ones follow.
  std::vector<Case> cases = random_cases(23, 100);
  compute_oracle::Draw d(23);
  // The exponent is drawn, not the rate, so each power of ten from 10^-8 to 10^8 is equally
  // likely. The ratio lam / mu can then reach from about 10^-16 to 10^16, and no rate is zero or
  // negative.
  auto rate = [&] { return d.quantity(std::pow(10.0, d.uniform(-8, 8)), "vehicle_flow"); };
  // Counts stay within each procedure's limit, so that the extreme rates reach the formulas and
  // are not hidden behind the server message.
  auto servers = [&](int hi) { return json::Value::number(int64_t{d.integer(1, hi)}); };
  for (int i = 0; i < 300; ++i) {
    cases.push_back({kMm1, {{"lam", rate()}, {"mu", rate()}}});
    cases.push_back({kMd1, {{"lam", rate()}, {"mu", rate()}}});
    cases.push_back({kMmc, {{"lam", rate()}, {"mu", rate()}, {"c", servers(200)}}});
    cases.push_back({kErlangB, {{"lam", rate()}, {"mu", rate()}, {"c", servers(1000)}}});
  }
  for (const Case& c : cases) {
    const std::string request = compute_oracle::request_text(c.key, c.inputs);
    const std::string answer = compute_oracle::brief(c.key, engine::compute_json(request));
    // rfind with position 0 can match only at the start, so this asks whether the answer begins
    // with "!", the mark of the procedure's own message. The request is printed on failure so that
    // the case can be replayed alone.
    EXPECT_TRUE(answer.rfind('!', 0) == 0 || compute_oracle::solved_finite(answer)) << request << ": " << answer;
  }
}

}  // namespace
