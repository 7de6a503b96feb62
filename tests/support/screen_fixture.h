#pragma once

#include "platform/fakes/fake_app_info.h"
#include "platform/fakes/fake_url_opener.h"
#include "screens/screen_services.h"
#include "shell/fakes/fake_dialog_presenter.h"
#include "shell/fakes/fake_message_bar.h"
#include "shell/fakes/fake_navigator.h"
#include "support/api_fixture.h"

#include <functional>

namespace korvane::test {

// What a screen controller is built with in a test: the real client on a real preferences file,
// talking to `server`, and fakes for everything that would draw.
struct ScreenFixture {
    explicit ScreenFixture(const QUrl& server, const Timings& timings = {})
        : client(server, timings)
        , timings(timings)
    {
    }

    ScreenServices services()
    {
        return { *client.api, *client.preferences, appInfo, navigator, dialogs, messages, urlOpener,
            QStringLiteral("support@korvane.test"), timings, openForcedUpdate };
    }

    ApiFixture client;
    Timings timings;
    FakeAppInfo appInfo;
    FakeNavigator navigator;
    FakeDialogPresenter dialogs;
    FakeMessageBar messages;
    FakeUrlOpener urlOpener;
    std::function<bool(const ForcedUpdateRequest&)> openForcedUpdate;
};

} // namespace korvane::test
