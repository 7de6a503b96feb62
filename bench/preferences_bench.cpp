// One durable write of a 100 KB preference (the size of a large exam draft) and its read.
#include "platform/sqlite_preferences.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QString kKey = QStringLiteral("exam_draft_v1_12345");

QString draftOf100KB()
{
    return { qsizetype(100) * 1024, QLatin1Char('x') };
}

void BM_WriteDraft100KB(benchmark::State& state)
{
    QTemporaryDir dir;
    korvane::SqlitePreferences preferences(dir.filePath(QStringLiteral("preferences.sqlite")));
    QString draft = draftOf100KB();
    int n = 0;
    for (auto _ : state) {
        draft[0] = QChar(u'a' + (n++ % 26)); // a new value every time, as an edited draft
        preferences.setString(kKey, draft);
    }
    state.SetBytesProcessed(state.iterations() * draft.size());
}

void BM_ReadDraft100KB(benchmark::State& state)
{
    QTemporaryDir dir;
    korvane::SqlitePreferences preferences(dir.filePath(QStringLiteral("preferences.sqlite")));
    preferences.setString(kKey, draftOf100KB());
    for (auto _ : state)
        benchmark::DoNotOptimize(preferences.getString(kKey));
    state.SetBytesProcessed(state.iterations() * 100 * 1024);
}

} // namespace

BENCHMARK(BM_WriteDraft100KB)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ReadDraft100KB)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_MAIN();
