// The lattice of the banner backdrop: laid out and stroked afresh on every repaint, so its cost is
// paid at each resize of a banner. Measured into a QImage, as the software scene graph paints it.
#include "widgets/backdrop/moroccan_pattern_painter.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

struct Banner {
    QSize size;
    bool compact;
};

constexpr Banner kWide { { 1000, 108 }, false };
constexpr Banner kCompact { { 400, 96 }, true };

void paintLattice(benchmark::State& state, Banner banner)
{
    QImage image(banner.size, QImage::Format_ARGB32_Premultiplied);
    const korvane::MoroccanPatternPainter lattice(banner.compact);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        lattice.paint(painter, banner.size);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["cells"] = double(korvane::layoutLattice(banner.size, banner.compact).cellCount());
}

// The geometry alone (rows, centres, the three outlines of each cell), to tell it from the stroking.
void layoutLattice(benchmark::State& state, Banner banner)
{
    for (auto _ : state) {
        const korvane::LatticeLayout layout = korvane::layoutLattice(banner.size, banner.compact);
        for (const QPointF& centre : layout.centres())
            benchmark::DoNotOptimize(korvane::cellOutlines(centre, layout.metrics.cellSize));
    }
}

} // namespace

BENCHMARK_CAPTURE(paintLattice, wide_1000x108, kWide)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(paintLattice, compact_400x96, kCompact)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(layoutLattice, wide_1000x108, kWide)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(layoutLattice, compact_400x96, kCompact)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_MAIN();
