// The procedures of the topic "queueing": the steady state of random queues
// (M/M/1, M/D/1, M/M/c with Erlang C, and Erlang B blocking without a
// waiting room) and the replay of a first-come-first-served queue from
// given arrival and service times. Each takes one value per declared input,
// in the model data's order (rates in 1/s, the number of servers an Int,
// times as the user's numbers), and answers its output Dict or a runtime
// error (a Value error for the user).
#pragma once

#include <cstdint>

#include "procedures/num.h"

namespace procedures {

// The most servers the replay takes: its server list has one entry per
// server and is put in order again after every arrival. Erlang B's bound,
// so that one message states both.
inline constexpr int64_t kMaxSimulatedServers = 1000;

// One server with exponential service: arrivals lam, service rate mu.
py::PyResult<py::Value> transport_mm1_queue(Num lam, Num mu);

// One server with a constant service time 1 / mu.
py::PyResult<py::Value> transport_md1_queue(Num lam, Num mu);

// c servers with exponential service and an unlimited waiting room.
py::PyResult<py::Value> transport_mmc_queue(Num lam, Num mu, Num c);

// c servers and no waiting room: the share of arrivals turned away.
py::PyResult<py::Value> transport_erlang_b_blocking(Num lam, Num mu, Num c);

// c servers taking arrivals strictly in order: the waits, their mean and
// longest, the mean time in the system, the last departure and the longest
// waiting line.
py::PyResult<py::Value> transport_fifo_queue_simulation(Num arrivals, Num service, Num c);

}  // namespace procedures
