// The HTTP client reads at most 16 MiB of one answer: a server (or whatever stands in for it)
// that announces or streams more makes the exchange fail at once, and the client never holds
// what it did not read.
#include "services/api/http_client.h"
#include "support/fault_proxy.h"
#include "support/loopback_peer.h"
#include "support/wait_for.h"
#include "utils/failure.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <string>

using namespace korvane;
using namespace std::chrono_literals;
using test::Fault;

Q_DECLARE_METATYPE(std::string)

namespace {

constexpr qint64 kLimit = qint64(16) * 1024 * 1024;
const QString kTooLarge = QStringLiteral("Exception: Réponse du serveur illisible (plus de 16 Mio)");

// What the exchange gives, as text: "ok <bytes>" or "fail <failure text>".
QString outcome(HttpClient& client, const QUrl& url)
{
    try {
        const HttpResponse response = test::waitFor(client.get(url, {}));
        return QStringLiteral("ok %1").arg(response.body.size());
    } catch (const Failure& failure) {
        return QStringLiteral("fail ") + failure.text();
    }
}

// The resident high-water mark of this process in KiB, or -1 where the kernel does not tell.
qint64 peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Starts a new high-water mark from the current resident size.
bool resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace

class BodyLimitTest : public QObject {
    Q_OBJECT

private slots:
    // 100 MB, announced by its length or streamed until the connection closes: the exchange fails
    // with the too-large failure long before its bound, and the process's memory grew by a
    // fraction of what was offered.
    void refusesAnAnswerBeyondTheLimit_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("100 MB announced") << int(Fault::HugeBody);
        QTest::newRow("100 MB without a length") << int(Fault::HugeBodyUnannounced);
    }

    void refusesAnAnswerBeyondTheLimit()
    {
        QFETCH(int, fault);
        test::FaultProxy proxy;
        proxy.inject(Fault(fault), { "/" });
        HttpClient client(60s);
        const bool measured = resetPeakResident();
        const qint64 peakBefore = peakResidentKiB();

        QElapsedTimer elapsed;
        elapsed.start();
        QCOMPARE(outcome(client, proxy.baseAddress().resolved(QUrl(QStringLiteral("/api/exams")))),
            QStringLiteral("fail ") + kTooLarge);
        const qint64 failedAfter = elapsed.elapsed();
        // A failure by the exchange bound would take the whole minute.
        QVERIFY2(failedAfter < 20000, qPrintable(QString::number(failedAfter)));

        // What the proxy got out before the client let go of the connection, for the record: Qt's
        // connection thread may still read (and drop) the rest after the exchange has failed.
        QTRY_VERIFY_WITH_TIMEOUT(!proxy.exchanges().empty() && proxy.exchanges().front().finished, 20000);
        qInfo("handed over %llu bytes of 100 MB; failed after %lld ms",
            static_cast<unsigned long long>(proxy.exchanges().front().bodyBytesSent),
            static_cast<long long>(failedAfter));

        if (measured && peakBefore > 0) {
            const qint64 grownKiB = peakResidentKiB() - peakBefore;
            qInfo("peak resident memory grew by %lld KiB", static_cast<long long>(grownKiB));
            // Generous: freed buffers stay resident in the sanitizer's quarantine; reading the
            // whole 100 MB would at least double this.
            QVERIFY2(grownKiB < 192 * 1024, qPrintable(QString::number(grownKiB)));
        }
    }

    // The limit itself is an answer; one byte more is not, also when it came compressed (the
    // peer compresses JSON for a client that accepts it) and the limit applies to what it inflates to.
    void theLimitIsInclusive_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<std::string>("contentType");
        QTest::addColumn<bool>("read");
        const std::string plain = "application/octet-stream";
        const std::string compressed = "application/json";
        QTest::newRow("exactly 16 MiB") << kLimit << plain << true;
        QTest::newRow("one byte more") << kLimit + 1 << plain << false;
        QTest::newRow("exactly 16 MiB, compressed") << kLimit << compressed << true;
        QTest::newRow("one byte more, compressed") << kLimit + 1 << compressed << false;
    }

    void theLimitIsInclusive()
    {
        QFETCH(qint64, size);
        QFETCH(std::string, contentType);
        QFETCH(bool, read);
        test::LoopbackPeer peer;
        peer.answer(test::PeerAnswer { 200, std::string(std::size_t(size), ' '), contentType });
        HttpClient client(60s);
        const QString result = outcome(client, peer.baseAddress().resolved(QUrl(QStringLiteral("/api/exams"))));
        if (read)
            QCOMPARE(result, QStringLiteral("ok %1").arg(size));
        else
            QVERIFY2(result.startsWith(QStringLiteral("fail ")), qPrintable(result.left(200)));
    }

    // A compressed body that cannot be inflated is no answer, whatever its status line says.
    void aBrokenCompressedBodyFails()
    {
        test::LoopbackPeer peer;
        // A whole gzip header, then a deflate block of the reserved type.
        const char broken[] = "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xff\xff\xff\xff";
        peer.answer(test::PeerAnswer { 200, std::string(broken, sizeof broken - 1), "application/octet-stream",
            { { "Content-Encoding", "gzip" } } });
        HttpClient client(60s);
        const QString result = outcome(client, peer.baseAddress().resolved(QUrl(QStringLiteral("/api/exams"))));
        QVERIFY2(result.startsWith(QStringLiteral("fail ClientException: ")), qPrintable(result));
    }
};

QTEST_GUILESS_MAIN(BodyLimitTest)
#include "body_limit_test.moc"
