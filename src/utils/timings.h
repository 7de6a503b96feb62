#pragma once

#include <chrono>

namespace korvane {

// Every duration of the client's behaviour in one place. The defaults are the real values;
// tests shrink them instead of sleeping.
struct Timings {
    using ms = std::chrono::milliseconds;

    ms examTick { 1000 }; // countdown and integrity checks
    ms syncPeriod { 10000 }; // periodic progress sync during an exam
    ms syncAfterChange { 2000 }; // sync debounce after the last answer change
    ms draftAfterChange { 300 }; // local draft debounce after the last answer change
    ms syncIdlePoll { 50 }; // how often the session end looks whether its last sync and report are done
    ms requestBound { 15000 }; // a whole server exchange, status line to last body byte
    ms vaultAnswerBound { 5000 }; // the secret vault reading the session token; requests then go without it
    ms downloadConnectBound { 20000 }; // connecting to the installer's server
    ms hostAnswerBound { 3000 }; // one call to the proctoring host or the display list
    ms splashWait { 4000 }; // splash stays this long after its checks
    ms splashCrossFade { 1500 }; // splash to the first real screen
    ms logoAnimation { 3000 }; // splash logo scale and fade
    ms minimumRefresh { 650 }; // a refresh spinner turns at least this long
    ms guidelineCountdown { 10000 }; // before the exam rules can be accepted
    ms typewriterBudget { 10000 }; // the exam rules are typed out over about this long
    ms fullScreenSettle { 300 }; // pause between entering full-screen and opening the exam
    ms syncBackoffFirst { 10000 }; // wait after a refused sync, doubled at each further one
    ms syncBackoffLongest { 60000 }; // the longest wait between syncs the server keeps refusing
    ms sessionEndWork { 3000 }; // the last sync and report when the system ends the session mid-exam
    ms submitRetryFirst { 2000 }; // wait before trying a failed submission after time-up again, then doubled
    // How late the start payload's server time may read on our clock: its way here, plus the
    // full-screen switch before the exam screen reads it.
    ms serverClockMargin { 2000 };
};

} // namespace korvane
