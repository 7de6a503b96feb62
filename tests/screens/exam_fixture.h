#pragma once

// An exam screen's controller on a loopback server, with the window, the network and the
// machine faked, and timings short enough for tests.
#include "platform/fakes/fake_clipboard.h"
#include "platform/fakes/fake_connectivity.h"
#include "platform/fakes/fake_display_list.h"
#include "platform/fakes/fake_preferences.h"
#include "platform/fakes/fake_proctoring_host.h"
#include "platform/fakes/fake_screen_capture_guard.h"
#include "platform/fakes/fake_window_manager.h"
#include "screens/exam/exam_screen_state.h"
#include "services/exam/local_exam_draft.h"
#include "support/loopback_peer.h"
#include "support/screen_fixture.h"

namespace korvane::test {

inline Timings quickTimings()
{
    Timings timings;
    timings.examTick = std::chrono::milliseconds(20);
    timings.syncPeriod = std::chrono::milliseconds(10000); // out of the way unless a test waits for it
    timings.syncAfterChange = std::chrono::milliseconds(150);
    timings.draftAfterChange = std::chrono::milliseconds(40);
    timings.syncIdlePoll = std::chrono::milliseconds(5);
    timings.requestBound = std::chrono::milliseconds(3000);
    return timings;
}

inline Json payload(const std::string& submissionId = "abc", Json remaining = 600)
{
    Json exam = Json::object();
    exam["submissionId"] = submissionId;
    exam["remainingSeconds"] = std::move(remaining);
    exam["exam"] = Json { { "title", "Reseaux" } };
    const Json choices { "A", "B", "C" };
    exam["questions"] = Json::array({ Json { { "id", 1 }, { "type", "mcq" }, { "options", choices } },
        Json { { "id", 2 }, { "type", "mcq" }, { "options", choices } },
        Json { { "id", 3 }, { "type", "short_answer" } } });
    exam["savedAnswers"] = Json::object();
    return exam;
}

inline std::vector<RecordedRequest> requestsTo(const LoopbackPeer& peer, const std::string& path)
{
    std::vector<RecordedRequest> found;
    for (const RecordedRequest& request : peer.requests()) {
        if (request.target == path)
            found.push_back(request);
    }
    return found;
}

struct Exam {
    explicit Exam(Timings timings = quickTimings())
        : screen(peer.baseAddress(), timings)
    {
        peer.answer(PeerAnswer { 200, R"({"success":true})" });
        // The evaluations screen opens the exam in a focused full-screen window.
        window.focused = true;
        window.fullScreen = true;
        window.alwaysOnTop = true;
    }

    ExamScreenState& open(const Json& examData)
    {
        state = std::make_unique<ExamScreenState>(
            services(screen.services()), readExamPayload(examData), QStringLiteral("Salma Benali"));
        state->start();
        return *state;
    }

    ExamServices services(ScreenServices given)
    {
        ScreenServices screenServices = draftPreferences
            ? ScreenServices { given.api, *draftPreferences, given.appInfo, given.navigator, given.dialogs,
                  given.messages, given.urlOpener, given.supportEmail, given.timings, given.openForcedUpdate }
            : std::move(given);
        return { std::move(screenServices), window, connectivity, clipboard, displays, host, captureGuard, 4242,
            syncJitter };
    }

    LocalExamDraftStore drafts()
    {
        return draftPreferences ? LocalExamDraftStore(*draftPreferences)
                                : LocalExamDraftStore(*screen.client.preferences);
    }

    // Where the exam keeps its drafts when not in the preferences file: a store that fails or
    // forgets, set before open().
    Preferences* draftPreferences = nullptr;
    // Every wait after a refused sync is the longest of its step.
    std::function<double()> syncJitter = [] { return 1.0; };

    LoopbackPeer peer;
    ScreenFixture screen;
    FakeWindowManager window;
    FakeConnectivity connectivity;
    FakeClipboard clipboard;
    FakeDisplayList displays;
    FakeScreenCaptureGuard captureGuard;
    FakeProctoringHost host;
    std::unique_ptr<ExamScreenState> state;
};

} // namespace korvane::test
