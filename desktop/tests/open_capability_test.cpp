// Opening capability pages: the form of a capability with its worked
// example, the page made the shown page with a computation started, and a
// page filled from a question reading.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/app_state.h"
#include "data/open_capability.h"
#include "data/records.h"
#include "lib/builtin_model.h"
#include "model/record.h"

namespace {

// The repaint callback of the test state does nothing, as there is no window to redraw here.
void no_repaint() {}

// Each call gives a state of its own, so a test or table case starts with a request counter of 0
// and can compare the counter with exact numbers.
std::unique_ptr<app::AppState> new_app() {
  auto a = std::make_unique<app::AppState>();
  a->repaint = &no_repaint;
  return a;
}

// Waits for the computation of the current request and applies nothing.
void drain(app::AppState& app) {
  // The deadline bounds the wait. When it passes, the loop just ends without failing the test, so
  // a computation that never answers costs two minutes.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  uint64_t seen = 0;
  // Request ids count up with the counter, so the wait is over once the id of the newest request
  // has come in. With a counter of 0 nothing was started and the loop doesn't run at all.
  while (seen < app.request_counter && std::chrono::steady_clock::now() < deadline) {
    if (auto m = app.result_receiver.try_receive()) {
      // Taking the maximum keeps a late result of an older request from lowering the mark. The
      // message is taken from the channel and dropped, so the page stays as it was, still busy.
      seen = std::max(seen, std::get<app::Computed>(*m).request_id);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

TEST(OpenCapability, TheBrakingForm) {
  std::optional<app::CapabilityForm> form = data::capability_inputs("transport_braking_distance");
  ASSERT_TRUE(form.has_value());
  EXPECT_EQ(form->key, "transport_braking_distance");
  EXPECT_EQ(form->model_id, "transportation");
  // This form has no target to solve for, neither at first nor by choice.
  EXPECT_FALSE(form->target.has_value());
  EXPECT_FALSE(form->initial_target.has_value());
  EXPECT_FALSE(form->choose_target);
  // An ASSERT rather than an EXPECT, because the lines below index both inputs and must not run on
  // a shorter list.
  ASSERT_EQ(form->inputs.size(), 2u);
  const app::InputField& v = form->inputs[0];
  EXPECT_EQ(v.name, "v");
  // The model data's 27.77777777777778 m/s, as a person types it.
  EXPECT_EQ(v.value, "100");
  EXPECT_EQ(v.unit, "km/h");
  EXPECT_EQ(v.si_unit, "m/s");
  // On a freshly opened form the example fields equal the shown ones. They are kept apart because
  // the shown value can change later while the example stays.
  EXPECT_EQ(v.example_value, v.value);
  EXPECT_EQ(v.example_unit, v.unit);
  EXPECT_EQ(v.kind, "number");
  EXPECT_TRUE(v.required);
  EXPECT_FALSE(v.meaning.empty());
  EXPECT_EQ(form->inputs[1].name, "a");
  EXPECT_EQ(form->inputs[1].value, "3.4");
  EXPECT_EQ(form->inputs[1].unit, "m/s^2");

  // An unknown key gives no form, and the lookup minds upper and lower case.
  EXPECT_FALSE(data::capability_inputs("no_such_capability").has_value());
  EXPECT_FALSE(data::capability_inputs("Transport_braking_distance").has_value());
}

// A worked example kept in the kind's own unit with a conversion's digits
// or a row of zeros shows as a person types it, in a unit of its kind; a
// short value stays as the model data writes it.
TEST(OpenCapability, WorkedExamplesShowAsPeopleTypeThem) {
  // One input of one capability, with the value and unit its form must show. The comments in the
  // table give the model data's own value.
  struct Case {
    const char* key;
    const char* input;
    const char* value;
    const char* unit;
  };
  // The conversions work out as 27.77777777777778 * 3.6 = 100 km/h, 0.016666666666666666 * 3600 =
  // 60 1/h and 0.03490658503988659 * 180 / pi = 2 deg. The mass of 400000 kg turns into tonnes,
  // while 1500 kg is short enough to stay.
  const Case cases[] = {
      {"transport_braking_distance", "v", "100", "km/h"},        // 27.77777777777778 m/s
      {"transport_braking_distance", "a", "3.4", "m/s^2"},       // as written
      {"transport_erlang_b_blocking", "lam", "60", "1/h"},       // 0.016666666666666666 1/s
      {"transport_top_speed", "P", "100", "kW"},                 // 100000 W
      {"transport_train_acceleration", "m", "400", "t"},         // 400000 kg
      {"transport_steady_state_cornering", "delta", "2", "deg"},  // 0.03490658503988659 rad
      {"transport_top_speed", "m", "1500", "kg"},                // as written
  };
  for (const Case& c : cases) {
    std::optional<app::CapabilityForm> form = data::capability_inputs(c.key);
    ASSERT_TRUE(form.has_value()) << c.key;
    // The input is looked up by name, as its place in the form differs between capabilities. A
    // misspelt name leaves the pointer null and ends the test at the ASSERT below.
    const app::InputField* field = nullptr;
    for (const app::InputField& f : form->inputs) {
      if (f.name == c.input) field = &f;
    }
    ASSERT_NE(field, nullptr) << c.key << " " << c.input;
    EXPECT_EQ(field->value, c.value) << c.key << " " << c.input;
    EXPECT_EQ(field->unit, c.unit) << c.key << " " << c.input;
    EXPECT_EQ(field->example_value, field->value) << c.key << " " << c.input;
    EXPECT_EQ(field->example_unit, field->unit) << c.key << " " << c.input;
  }
}

TEST(OpenCapability, EveryCapabilityOpensWithItsDeclaredInputs) {
  const model::Model& model = model::builtin_model();
  // A plain number and an unknown kind both have the empty unit, so an empty result does not tell
  // the two apart.
  EXPECT_EQ(data::kind_unit(model, "number"), "");
  EXPECT_EQ(data::kind_unit(model, "no such kind"), "");
  for (const model::Procedure& p : model.procedures) {
    std::optional<app::CapabilityForm> form = data::capability_inputs(p.key);
    ASSERT_TRUE(form.has_value()) << p.key;
    // The form keeps the order of the procedure's inputs, which the loop below relies on when it
    // pairs them by index.
    ASSERT_EQ(form->inputs.size(), p.inputs.size()) << p.key;
    for (size_t i = 0; i < p.inputs.size(); ++i) {
      const app::InputField& f = form->inputs[i];
      const model::InputSpec& in = p.inputs[i];
      EXPECT_EQ(f.name, in.symbol);
      EXPECT_EQ(f.si_unit, data::kind_unit(model, in.kind)) << p.key << " " << f.name;
      // An input that declares no type is shown as a number.
      EXPECT_EQ(f.kind, in.type.empty() ? "number" : in.type);
      EXPECT_EQ(f.choices, in.choices);
      EXPECT_EQ(f.required, in.required);
      // an input without an example entry opens empty, in its kind's unit
      if (f.value.empty()) {
        EXPECT_EQ(f.unit, f.si_unit) << p.key << " " << f.name;
      }
    }
  }
}

TEST(OpenCapability, OpeningShowsThePageAndComputes) {
  auto app = new_app();
  app->dark = false;
  // Set beforehand to another capability, so that the check further down proves that a plain
  // opening clears it.
  app->question_capability = app::CapabilityRef("transportation", "x");
  data::open_capability(*app, "transportation", "transport_braking_distance", true);
  const app::CapabilityPage* page = app::capability_page(app->page);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->key, "transport_braking_distance");
  ASSERT_NE(page->cap_data, nullptr);
  EXPECT_EQ(page->title, page->cap_data->name);
  EXPECT_FALSE(page->topic.empty());
  EXPECT_FALSE(page->figures_dark);
  // The page is busy from the moment of opening. Its result stays empty because nothing in this
  // test applies the computed message to the page.
  EXPECT_TRUE(page->busy);
  EXPECT_FALSE(page->result.has_value());
  EXPECT_EQ(app->request_counter, 1u);
  EXPECT_EQ(app->opened_capability, app::CapabilityRef("transportation", "transport_braking_distance"));
  EXPECT_FALSE(app->question_capability.has_value());
  EXPECT_TRUE(app->scroll_to_top);
  drain(*app);

  // not the built-in model, or no such capability: nothing changes
  for (auto [model, key] : {std::pair{"Transportation", "transport_braking_distance"},
                            std::pair{"transportation", "nothing"}, std::pair{"", ""}}) {
    // The first pair differs from the model's id only by its capital letter. The same page address
    // and a counter still at 1 show that a refused opening neither replaces the page nor starts a
    // computation.
    data::open_capability(*app, model, key, true);
    EXPECT_EQ(app::capability_page(app->page), page);
    EXPECT_EQ(app->request_counter, 1u);
  }

  // without a computation; the same key again gives a new record
  data::open_capability(*app, "transportation", "transport_braking_distance", false);
  // The page is asked for again, as the earlier pointer belongs to the record that this opening
  // replaced. That record was still busy, so a page that is not busy must be the new one.
  EXPECT_NE(app::capability_page(app->page), nullptr);
  EXPECT_FALSE(app::capability_page(app->page)->busy);
  EXPECT_EQ(app->request_counter, 1u);
}

// Builds a reading for the transportation model. The quantity asked for and the count of unplaced
// values keep their defaults; tests that need them set them afterwards.
app::QuestionResult reading(std::string key, std::vector<app::ReadValue> values, bool answered,
                            std::vector<std::string> needs = {}) {
  app::QuestionResult r;
  r.hit.key = std::move(key);
  r.hit.model_id = "transportation";
  r.values = std::move(values);
  r.answered = answered;
  r.needs = std::move(needs);
  return r;
}

TEST(OpenCapability, QuestionReadings) {
  const std::string key = "transport_braking_distance";
  struct Case {
    const char* what;
    std::optional<app::QuestionResult> question;
    const char* v;  // the value of v afterwards
    const char* v_unit;
    const char* a;
    bool computes;
    // The expected note is the symbol of the first input still missing, or nothing.
    std::optional<std::string> note;
  };
  // A reading of the same capability computes only if answered; an answered one without values
  // empties the fields yet still computes. From a reading of another capability only inputs with
  // matching names are taken. With no match the worked example is computed. With v alone, a is
  // emptied and named in the note. With both, the first v wins, so 50 without a unit replaces 100
  // km/h and the later 9 m/s is ignored.
  const Case cases[] = {
      {"no stored reading", std::nullopt, "100", "km/h", "3.4", true, std::nullopt},
      {"same, answered", reading(key, {{"v", "100", "km/h"}, {"a", "3", ""}}, true), "100", "km/h", "3", true,
       std::nullopt},
      // Read in part: the inputs it gave no value keep the worked example's.
      {"same, not answered, with needs", reading(key, {{"v", "100", "km/h"}}, false, {"a", "b"}), "100", "km/h",
       "3.4", false, "a"},
      {"same, not answered, no needs", reading(key, {{"v", "100", "km/h"}}, false), "100", "km/h", "3.4", false,
       std::nullopt},
      {"same, names nothing, answered", reading(key, {}, true), "", "km/h", "", true, std::nullopt},
      {"another, names nothing", reading("other", {{"x", "1", ""}}, false), "100", "km/h", "3.4", true,
       std::nullopt},
      {"another, v only", reading("other", {{"v", "50", "mph"}}, false), "50", "mph", "", false, "a"},
      {"another, both", reading("other", {{"a", "2", "g"}, {"v", "50", ""}, {"v", "9", "m/s"}}, false), "50", "",
       "2", true, std::nullopt},
  };
  for (const Case& c : cases) {
    auto app = new_app();
    app->question_result = c.question;
    app->question_note = std::nullopt;
    data::open_question_result(*app, "transportation", key);
    const app::CapabilityPage* page = app::capability_page(app->page);
    ASSERT_NE(page, nullptr) << c.what;
    EXPECT_EQ(page->form.inputs[0].value, c.v) << c.what;
    EXPECT_EQ(page->form.inputs[0].unit, c.v_unit) << c.what;
    EXPECT_EQ(page->form.inputs[1].value, c.a) << c.what;
    // The example value stays 100 even where the field now holds 50 or is empty.
    EXPECT_EQ(page->form.inputs[0].example_value, "100") << c.what;
    EXPECT_EQ(app->request_counter, c.computes ? 1u : 0u) << c.what;
    EXPECT_EQ(page->busy, c.computes) << c.what;
    EXPECT_EQ(app->question_note, c.note) << c.what;
    if (c.question) {
      // The capability recorded is the one opened, even when the reading was made for another.
      EXPECT_EQ(app->question_capability, app::CapabilityRef("transportation", key)) << c.what;
    } else {
      EXPECT_FALSE(app->question_capability.has_value()) << c.what;
    }
    drain(*app);
  }
}

// A page opened from a question read in part holds only what the question
// says: an input the question is silent on may keep the worked example's
// value, marked; the alternative of a stated input, the quantity asked for
// and the inputs an unplaced value may belong to stay empty.
TEST(OpenCapability, AQuestionReadInPartKeepsOnlyWhatItIsSilentOn) {
  const std::string sight = "transport_stopping_sight_distance";
  const std::string blocking = "transport_erlang_b_blocking";
  // Takes the reading by value and returns it with the asked symbol and the number of unplaced
  // values filled in, so a table entry can be written as one expression.
  auto with = [](app::QuestionResult r, std::optional<std::string> asked, size_t unplaced) {
    r.asked = std::move(asked);
    r.unplaced = unplaced;
    return r;
  };
  // The expected state of one input. Inputs that a case does not list are not checked.
  struct Expect {
    const char* name;
    const char* value;
    std::string_view source;  // kFromQuestion, kFromExample or empty
    bool outlined;
  };
  struct Case {
    const char* what;
    std::string key;
    app::QuestionResult question;
    std::vector<Expect> inputs;
  };
  // Friction f and deceleration a are alternatives: stating f = 0.35 empties a, which otherwise
  // shows the example's 3.4, and stating a keeps f empty. The two blocking cases differ in the
  // unplaced count. With 1, the value could belong to lam or mu, so both are empty and outlined;
  // with 0, lam keeps the example's 60.
  const Case cases[] = {
      {"friction stated: the example's deceleration goes", sight,
       reading(sight, {{"v", "100", "km/h"}, {"f", "0.35", ""}}, false, {"t_r"}),
       {{"v", "100", app::kFromQuestion, false},
        {"t_r", "2.5", app::kFromExample, false},
        {"f", "0.35", app::kFromQuestion, false},
        {"a", "", "", false}}},
      {"deceleration stated: no friction from anywhere", sight,
       reading(sight, {{"a", "3", "m/s^2"}}, false, {"v"}),
       {{"v", "100", app::kFromExample, false}, {"f", "", "", false}, {"a", "3", app::kFromQuestion, false}}},
      {"the input asked for is never the example's", sight,
       with(reading(sight, {{"t_r", "2", "s"}}, false, {"v"}), "v", 0),
       {{"v", "", "", false}, {"t_r", "2", app::kFromQuestion, false}, {"a", "3.4", app::kFromExample, false}}},
      {"a stated value not placed: the inputs it may belong to are empty and outlined", blocking,
       with(reading(blocking, {{"c", "150", ""}}, false, {"lam", "mu"}), std::nullopt, 1),
       {{"lam", "", "", true}, {"mu", "", "", true}, {"c", "150", app::kFromQuestion, false}}},
      {"nothing left unplaced: the silent inputs keep the example, marked", blocking,
       reading(blocking, {{"c", "40", ""}}, false, {"lam", "mu"}),
       {{"lam", "60", app::kFromExample, false}, {"c", "40", app::kFromQuestion, false}}},
  };
  for (const Case& c : cases) {
    auto app = new_app();
    // The reading must be stored before the page is opened, because the opening takes it from the
    // state.
    app->question_result = c.question;
    data::open_question_result(*app, "transportation", c.key);
    const app::CapabilityPage* page = app::capability_page(app->page);
    ASSERT_NE(page, nullptr) << c.what;
    // None of these readings is answered, so no computation starts and there is nothing to drain.
    EXPECT_EQ(app->request_counter, 0u) << c.what << ": a reading in part is finished on the form";
    for (const Expect& e : c.inputs) {
      const app::InputField* field = nullptr;
      for (const app::InputField& f : page->form.inputs) {
        if (f.name == e.name) field = &f;
      }
      ASSERT_NE(field, nullptr) << c.what << ": " << e.name;
      EXPECT_EQ(field->value, e.value) << c.what << ": " << e.name;
      EXPECT_EQ(field->source, e.source) << c.what << ": " << e.name;
      EXPECT_EQ(field->unplaced_home, e.outlined) << c.what << ": " << e.name;
    }
  }
}

}  // namespace
