// The result channel, the compute job's message and repaint, and the texture
// upload of figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "app/compute_jobs.h"
#include "app/figure_textures.h"
#include "app/result_channel.h"
#include "app/texture.h"
#include "app_test_harness.h"

namespace {

// A message with one figure when an image is given, none otherwise. The figure shares the image,
// so a message alive anywhere adds one to its use count, which the release checks below rely on.
app::WorkerMessage computed(uint64_t id, std::shared_ptr<const app::FigureImage> image = nullptr) {
  app::Computed c;
  c.request_id = id;
  c.result.outcome = "SOLVED";
  if (image) c.figures.push_back(app::RenderedFigure{"s", "t", "c", "<svg/>", image});
  return c;
}

// Both kinds of message carry a request_id, so one generic lambda serves the whole variant.
uint64_t id_of(const app::WorkerMessage& m) {
  return std::visit([](const auto& x) { return x.request_id; }, m);
}

TEST(AppResultChannel, MessagesArriveInOrder) {
  auto [sender, receiver] = app::make_result_channel();
  // An empty channel answers at once with nothing; it does not wait.
  EXPECT_FALSE(receiver.try_receive().has_value());
  // A copied sender feeds the same queue, so its message must land between the two of the
  // original.
  app::ResultSender clone = sender;
  EXPECT_TRUE(sender.send(computed(1)));
  EXPECT_TRUE(clone.send(app::Rerendered{{}, 2, true}));
  EXPECT_TRUE(sender.send(computed(3)));
  std::vector<uint64_t> ids;
  while (auto m = receiver.try_receive()) ids.push_back(id_of(*m));
  EXPECT_EQ(ids, (std::vector<uint64_t>{1, 2, 3}));
  EXPECT_FALSE(receiver.try_receive().has_value());
}

TEST(AppResultChannel, ClosedReceiverRefusesAndReleases) {
  auto image = std::make_shared<const app::FigureImage>(app::FigureImage{{0, 0, 0, 0}, 1, 1});
  app::ResultSender sender;
  // A default-made sender belongs to no channel and refuses by returning false.
  EXPECT_FALSE(sender.send(computed(1)));  // not connected
  {
    // `s` and the receiver end with this block, while the copy in `sender` outlives them.
    auto [s, receiver] = app::make_result_channel();
    sender = s;
    EXPECT_TRUE(sender.send(computed(1, image)));
    // One handle is the local one, the other sits in the queued message.
    EXPECT_EQ(image.use_count(), 2);
  }
  // the receiver went away with the queued message
  EXPECT_EQ(image.use_count(), 1);
  // A refused message must not be kept either, so the count is back at 1 after the call.
  EXPECT_FALSE(sender.send(computed(2, image)));
  EXPECT_EQ(image.use_count(), 1);
}

TEST(AppResultChannel, ManySendersOnManyThreads) {
  auto [sender, receiver] = app::make_result_channel();
  // Thread t sends the ids t * 500 to t * 500 + 499, so the ids run from 0 to 1999 without a gap
  // and id / 500 names the thread: 1203 came from thread 2.
  constexpr int kThreads = 4, kEach = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread holds its own copy of the sender, and `t` is taken by value because the loop
    // goes on changing it.
    threads.emplace_back([s = sender, t] {
      for (int i = 0; i < kEach; ++i) s.send(computed(uint64_t(t) * kEach + i));
    });
  }
  // After the joins every message is queued, so the first empty try_receive below really is the
  // end.
  for (auto& th : threads) th.join();
  std::vector<int> seen(kThreads * kEach, 0);
  int count = 0;
  std::vector<uint64_t> last(kThreads, 0);
  std::vector<bool> any(kThreads, false);
  while (auto m = receiver.try_receive()) {
    uint64_t id = id_of(*m);
    ++seen[id];
    ++count;
    // one sender's messages keep their order
    int t = static_cast<int>(id / kEach);
    // A thread's first message has nothing to be compared with; without this check id 0 of thread
    // 0 would fail against the initial 0.
    if (any[t]) {
      EXPECT_GT(id, last[t]);
    }
    any[t] = true;
    last[t] = id;
  }
  EXPECT_EQ(count, kThreads * kEach);
  // Exactly once each: neither lost nor delivered twice.
  for (int s : seen) EXPECT_EQ(s, 1);
}

// Atomic because jobs started by start_compute call the repaint from their own threads.
std::atomic<int> g_repaints{0};
void count_repaint() { ++g_repaints; }

TEST(AppComputeJob, SendsOneComputedMessageAndAsksForARepaint) {
  auto [sender, receiver] = app::make_result_channel();
  compute::ComputeJob job;
  job.sender = sender;
  job.form.key = "transport_braking_distance";
  job.ui = &count_repaint;
  job.request_id = 7;
  job.dark = true;
  // The counter is shared by the tests of this file, so each one that reads it sets it back first.
  g_repaints = 0;
  // The job runs on this thread, so its message and its repaint are there when the call returns.
  // The form has a key but no inputs: an unsolved result is sent like a solved one, without
  // figures.
  compute::run_compute_job(std::move(job));
  EXPECT_EQ(g_repaints.load(), 1);
  auto m = receiver.try_receive();
  ASSERT_TRUE(m.has_value());
  auto* c = std::get_if<app::Computed>(&*m);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->request_id, 7u);
  EXPECT_TRUE(c->dark);
  EXPECT_FALSE(c->result.solved);
  EXPECT_TRUE(c->figures.empty());
  EXPECT_FALSE(receiver.try_receive().has_value());
}

TEST(AppComputeJob, RepaintsEvenWhenTheWindowHasClosed) {
  compute::ComputeJob job;
  {
    // The receiver dies with this block and the job keeps a sender whose messages are refused. The
    // repaint must not depend on the send having worked.
    auto [sender, receiver] = app::make_result_channel();
    job.sender = sender;
  }
  job.ui = &count_repaint;
  g_repaints = 0;
  compute::run_compute_job(std::move(job));
  EXPECT_EQ(g_repaints.load(), 1);
}

TEST(AppComputeJob, StartDoesNothingWithoutACapabilityPage) {
  app::AppState app;
  app.repaint = &count_repaint;
  app.page = app::Home{};
  compute::start_compute(app);
  EXPECT_EQ(app.request_counter, 0u);
  app.page = app::ModelPage{"transportation"};
  compute::start_compute(app);
  EXPECT_EQ(app.request_counter, 0u);
  // Gives a job started by mistake the time to show itself in the channel.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(app.result_receiver.try_receive().has_value());
}

TEST(AppComputeJob, StartRaisesTheCounterAndMarksThePageBusy) {
  app::AppState app;
  app.repaint = &count_repaint;
  g_repaints = 0;
  auto page = std::make_unique<app::CapabilityPage>();
  page->key = "transport_braking_distance";
  page->result = app::ComputeResult{"SOLVED", "", {}, "", {}, std::nullopt, 1.0, true};
  app.page = std::move(page);
  app.dark = false;
  compute::start_compute(app);
  compute::start_compute(app);  // a start while busy starts another one
  EXPECT_EQ(app.request_counter, 2u);
  const app::CapabilityPage* p = app::capability_page(app.page);
  EXPECT_TRUE(p->busy);
  // the shown result stays until a newer one is taken
  ASSERT_TRUE(p->result.has_value());
  EXPECT_EQ(p->result->outcome, "SOLVED");
  std::vector<uint64_t> ids;
  // The jobs run on other threads, so the test polls; the limit turns a job that never answers
  // into a failure instead of an endless wait.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (ids.size() < 2 && std::chrono::steady_clock::now() < deadline) {
    if (auto m = app.result_receiver.try_receive()) {
      ids.push_back(id_of(*m));
      // The theme travels with the job, taken from the app at the start.
      EXPECT_FALSE(std::get<app::Computed>(*m).dark);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // The two jobs may finish in either order, so only the set of ids is checked.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<uint64_t>{1, 2}));
  // A message can be received before its job has called the repaint, so the counter gets its own
  // wait.
  while (g_repaints.load() < 2 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(g_repaints.load(), 2);
}

TEST(AppFigureTextures, OneTexturePerFigureWithAnImage) {
  app::set_texture_backend(&apptest::kFakeTextures);
  apptest::texture_log().clear();
  // 2 by 3 pixels at 4 bytes each, 24 bytes in all.
  auto image = std::make_shared<const app::FigureImage>(app::FigureImage{std::vector<uint8_t>(2 * 3 * 4), 2, 3});
  std::vector<app::RenderedFigure> figures = {
      {"speed", "Speed", "cap", "<svg/>", image},
      {"none", "No image", "cap", "<svg/>", nullptr},
  };
  {
    std::vector<app::ShownFigure> shown = app::upload_figure_textures(std::move(figures));
    ASSERT_EQ(shown.size(), 2u);
    ASSERT_NE(shown[0].texture, nullptr);
    EXPECT_EQ(shown[0].texture->name(), "fig-speed");
    EXPECT_EQ(shown[0].texture->width(), 2);
    EXPECT_EQ(shown[0].texture->height(), 3);
    EXPECT_EQ(shown[0].figure.slug, "speed");
    EXPECT_EQ(shown[1].texture, nullptr);
    EXPECT_EQ(shown[1].figure.title, "No image");
    // Only the figure with an image reached the backend, which logs one entry for a texture made
    // and one for a texture released.
    ASSERT_EQ(apptest::texture_log().size(), 1u);
  }
  // the texture goes with its last handle
  ASSERT_EQ(apptest::texture_log().size(), 2u);
  EXPECT_EQ(apptest::texture_log()[1][0], '-');
  // The backend is global; it is taken away again so that later tests do not draw on this one.
  app::set_texture_backend(nullptr);
}

TEST(AppFigureTextures, NoBackendOrABadImageGivesNoTexture) {
  app::set_texture_backend(nullptr);
  app::FigureImage image{std::vector<uint8_t>(16), 2, 2};
  // The image itself is good, 2 * 2 * 4 = 16 bytes, so the missing backend alone causes the null.
  EXPECT_EQ(app::make_texture("fig-a", image), nullptr);
  app::set_texture_backend(&apptest::kFakeTextures);
  // One byte short of the 16 that 2 by 2 pixels need.
  app::FigureImage short_image{std::vector<uint8_t>(15), 2, 2};
  EXPECT_EQ(app::make_texture("fig-a", short_image), nullptr);
  // Here the byte count does match the size, 0 for 0 by 0, and the image is still refused.
  app::FigureImage empty{{}, 0, 0};
  EXPECT_EQ(app::make_texture("fig-a", empty), nullptr);
  app::set_texture_backend(nullptr);
}

}  // namespace
