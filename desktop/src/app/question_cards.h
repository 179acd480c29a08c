// The two cards of a question in words: the unread card (the question was
// not read; the closest capabilities as links) and the readings card on a
// capability page opened from a reading (what was read; the other readings
// as links). Where the cards stand is the page body's business.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "app/page.h"
#include "app/palette.h"

namespace app {

// Draws the unread card; a clicked capability goes to `clicked`.
void question_page(std::string_view question, const Palette& palette, const UnreadQuestion& unread,
                   std::optional<CapabilityRef>& clicked);

// Draws the readings card on a capability page of model `model_id`;
// `is_reading` when the page is the reader's own choice. Another reading
// clicked goes to `clicked`.
void question_readings(std::string_view model_id, const CapabilityPage& page, const Palette& palette, bool is_reading,
                       std::string_view question, const QuestionResult& result, std::optional<CapabilityRef>& clicked);

// The question as the cards repeat it: "Your question: " and the text
// trimmed, in at most `lines` lines of `width` (measured by `measure`), the
// last ending in "…" when the text goes on.
std::string echoed_question(std::string_view question, size_t lines, float width,
                            const std::function<float(std::string_view)>& measure);

}  // namespace app
