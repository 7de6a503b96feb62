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

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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

using Clock = std::chrono::steady_clock;

// A server that stumbles on one path: the requests to it get a server error while refusals are
// left, and each one's arrival is noted. Every other request succeeds. The state is shared with
// the peer's thread, so it outlives whichever of the two goes first.
class StumblingPath {
public:
    StumblingPath(LoopbackPeer& peer, std::string target, int refusals)
        : _state(std::make_shared<State>())
    {
        _state->refusalsLeft = refusals;
        peer.answerWith([state = _state, target = std::move(target)](const RecordedRequest& request) {
            if (request.target != target)
                return PeerAnswer { 200, R"({"success":true})" };
            const std::lock_guard lock(state->mutex);
            state->arrivals.push_back(Clock::now());
            if (state->refusalsLeft > 0) {
                --state->refusalsLeft;
                return PeerAnswer { 503, R"({"error":"Base indisponible"})" };
            }
            return PeerAnswer { 200, R"({"success":true})" };
        });
    }

    void refuse(int refusals)
    {
        const std::lock_guard lock(_state->mutex);
        _state->refusalsLeft = refusals;
    }

    [[nodiscard]] std::vector<Clock::time_point> arrivals() const
    {
        const std::lock_guard lock(_state->mutex);
        return _state->arrivals;
    }

    [[nodiscard]] std::size_t count() const { return arrivals().size(); }

private:
    struct State {
        std::mutex mutex;
        int refusalsLeft = 0;
        std::vector<Clock::time_point> arrivals;
    };
    std::shared_ptr<State> _state;
};

inline std::chrono::milliseconds between(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from);
}

inline qsizetype dialogsTitled(const FakeDialogPresenter& dialogs, const QString& title)
{
    return std::count_if(
        dialogs.shown.cbegin(), dialogs.shown.cend(), [&](const DialogRequest& spec) { return spec.title == title; });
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
