#pragma once

#include "store.h"

namespace korvane::devserver {

// The results of an ended attempt as the results screen reads them: the pending states carry a
// message; graded results carry the score ("submission"."aiScore") and one correction per question.
Json resultsPayload(const AttemptRow& attempt, const Json& exam);

// The attempt as its owner may see it, without results.
Json submissionSummary(const AttemptRow& attempt);

} // namespace korvane::devserver
