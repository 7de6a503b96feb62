// SHA-256 of a 200 MB installer-sized file, read from the file in 1 MB pieces as the updater
// does: libcrypto's EVP (the updater's choice) against QCryptographicHash. The file is written
// once and then hashed from the page cache, so the figures are the hashing, not the disk.
// Compare with `sha256sum` on the same file: set KORVANE_SHA256_BENCH_FILE to reuse one.
#include "services/update/file_digest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr qint64 kFileSize = qint64 { 200 } * 1000 * 1000;
constexpr qint64 kPiece = qint64 { 1 } << 20;

QString benchFile()
{
    QString path = qEnvironmentVariable("KORVANE_SHA256_BENCH_FILE");
    if (path.isEmpty())
        path = QDir::temp().filePath(QStringLiteral("korvane_sha256_bench.bin"));
    if (QFileInfo(path).size() == kFileSize)
        return path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    std::mt19937_64 random(42);
    std::vector<quint64> piece(std::size_t(kPiece / 8));
    for (qint64 written = 0; written < kFileSize; written += kPiece) {
        for (auto& word : piece)
            word = random();
        file.write(reinterpret_cast<const char*>(piece.data()), std::min(kPiece, kFileSize - written));
    }
    return path;
}

QString qtSha256Hex(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::vector<char> buffer(static_cast<std::size_t>(kPiece));
    for (qint64 read; (read = file.read(buffer.data(), kPiece)) > 0;)
        hash.addData(QByteArrayView(buffer.data(), read));
    return QString::fromLatin1(hash.result().toHex());
}

void BM_Sha256Libcrypto(benchmark::State& state)
{
    const QString path = benchFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(korvane::fileSha256Hex(path));
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

void BM_Sha256QCryptographicHash(benchmark::State& state)
{
    const QString path = benchFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(qtSha256Hex(path));
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

} // namespace

BENCHMARK(BM_Sha256Libcrypto)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Sha256QCryptographicHash)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
