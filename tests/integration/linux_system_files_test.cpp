/*
 * Checks text parsers against tables of raw bytes, and file-reading functions against directories
 * built for the occasion, so that no result depends on the processes or hardware of the machine
 * running it. Qt Test pairs a slot with the `_data` slot of the same name: it runs the test once
 * per row, and QFETCH picks the row's values by column name. The two slots without a table each
 * build their own QTemporaryDir. No state passes from one slot to another, so they can run singly
 * or in any order.
 */
#include "platform/linux/bounded_text.h"
#include "platform/linux/proc_processes.h"
#include "platform/linux/virtualization_report.h"

#include "fake_system_tree.h"

#include <QTemporaryDir>
#include <QtTest>

#include <string>
#include <sys/stat.h>

using korvane::test::addProcess;
using korvane::test::writeFile;

// Lets Qt's metatype system carry std::string, which the std::string columns of
// hypervisorNames_data rely on.
Q_DECLARE_METATYPE(std::string)

// The readers of /proc and /sys on text and fake trees: what the kernel, firmware and other
// programs may write there, odd content included.
class LinuxSystemFilesTest : public QObject {
    Q_OBJECT

private slots:
private slots:
    void cleanUtf8Text_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<int>("maxChars");
        QTest::addColumn<QString>("expected");
        QTest::newRow("trailing newline") << QByteArray("firefox-esr\n") << 64 << QStringLiteral("firefox-esr");
        // Each control character becomes one space and runs are not merged: CR LF gives two
        // spaces, the three-byte U+2028 gives one, and ESC leaves its harmless "[31m" behind as
        // text. The literal is split before "e" because a hex escape would otherwise take that
        // letter as another digit.
        QTest::newRow("controls and line breaks") << QByteArray("a\tb\x1b[31mc\r\nd\xe2\x80\xa8"
                                                                "e")
                                                  << 64 << QStringLiteral("a b [31mc  d e");
        // Each undecodable byte gives its own U+FFFD, so two bad bytes give two marks and the text
        // around them stays.
        QTest::newRow("invalid UTF-8") << QByteArray("ok\xff\xfe!") << 64 << QStringLiteral("ok\uFFFD\uFFFD!");
        QTest::newRow("non-ASCII kept") << QByteArray("Examen \xe2\x80\x94 \xc3\x89l\xc3\xa8ve") << 64
                                        << QStringLiteral("Examen \u2014 \u00C9l\u00E8ve");
        QTest::newRow("cut") << QByteArray("abcdefgh") << 3 << QStringLiteral("abc");
        // The limit counts UTF-16 units. The emoji takes two, so "ab" plus the emoji is 4 units; a
        // plain cut at 3 would leave half a surrogate pair, so the whole character goes and 2
        // units remain.
        QTest::newRow("cut never halves a pair") << QByteArray("ab\xf0\x9f\x98\x80") << 3 << QStringLiteral("ab");
        // Blanks at the ends are trimmed after the controls have become spaces, so nothing is left
        // here.
        QTest::newRow("nothing but blanks") << QByteArray(" \n\t ") << 64 << QString();
    }

    void cleanUtf8Text()
    {
        QFETCH(QByteArray, raw);
        QFETCH(int, maxChars);
        QFETCH(QString, expected);
        const std::string clean = korvane::cleanUtf8Text(raw, maxChars);
        // Decoding turns an invalid byte into U+FFFD, so this comparison alone would also pass if
        // a raw 0xff were returned where U+FFFD is expected. The comparison of bytes below tells
        // the two apart.
        QCOMPARE(QString::fromStdString(clean), expected);
        // What comes out must survive JSON: an invalid byte would make every later dump throw.
        QCOMPARE(QByteArray::fromStdString(clean), expected.toUtf8());
    }

    void boundedReadsTrustNothing()
    {
        QTemporaryDir dir;
        writeFile(dir.path(), QStringLiteral("big"), QByteArray(10000, 'x'));
        // A file over the limit is cut, not refused: the first 100 of its 10000 bytes come back. A
        // limit above the size returns the whole file.
        QCOMPARE(korvane::readBoundedFile(dir.filePath(QStringLiteral("big")), 100), QByteArray(100, 'x'));
        QCOMPARE(korvane::readBoundedFile(dir.filePath(QStringLiteral("big")), 20000), QByteArray(10000, 'x'));
        writeFile(dir.path(), QStringLiteral("empty"), {});
        // An empty file is a successful read of no bytes, which callers can tell from the failures
        // below, where there is no value at all.
        QCOMPARE(korvane::readBoundedFile(dir.filePath(QStringLiteral("empty")), 100), QByteArray());

        QVERIFY(!korvane::readBoundedFile(dir.filePath(QStringLiteral("missing")), 100));
        QVERIFY(!korvane::readBoundedFile(dir.path(), 100));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("big")), dir.filePath(QStringLiteral("link"))));
        // The link leads to the file that was read without trouble above, so it is refused for
        // being a link and not for what it points to.
        QVERIFY(!korvane::readBoundedFile(dir.filePath(QStringLiteral("link")), 100));
        // Nobody writes into this pipe: reading it would wait forever.
        QVERIFY(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo"))).constData(), 0600) == 0);
        QVERIFY(!korvane::readBoundedFile(dir.filePath(QStringLiteral("fifo")), 100));
    }

    // The flags are the seventh field after the name: 4194560 in the first row, 2129984 for
    // kthreadd. The name ends at the last closing parenthesis of the line. In the row that mimics
    // fields, stopping at the first one would give state S and flags 2129984, a kernel thread;
    // stopping at the last gives state R and flags 4194560, an ordinary program.
    void processStat_data()
    {
        QTest::addColumn<QByteArray>("stat");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<bool>("kernelThread");
        QTest::addColumn<bool>("dead");
        QTest::newRow("program") << QByteArray("1234 (bash) S 1 1234 1234 34816 1234 4194560 900 0 0 0\n") << true
                                 << false << false;
        QTest::newRow("kernel thread") << QByteArray("2 (kthreadd) S 0 0 0 0 -1 2129984 0 0 0 0") << true << true
                                       << false;
        QTest::newRow("zombie") << QByteArray("77 (defunct) Z 1 77 77 0 -1 4227084 0 0") << true << false << true;
        // A program may name itself anything, parentheses and fake fields included.
        QTest::newRow("name that mimics fields")
            << QByteArray("99 (x) S 0 0 0 0 -1 2129984 ) (y) R 1 99 99 0 -1 4194560 1 2") << true << false << false;
        // The line stops after three of the fields that follow the name, before the flags, so
        // there is no result rather than one with default values.
        QTest::newRow("too few fields") << QByteArray("5 (short) S 1 5") << false << false << false;
        QTest::newRow("no parenthesis") << QByteArray("5 short S 1 5 5 0 -1 4194560") << false << false << false;
        // Flags are read as decimal only; a hexadecimal prefix makes the whole line unusable.
        QTest::newRow("flags not a number") << QByteArray("5 (n) S 1 5 5 0 -1 0x400 1") << false << false << false;
        QTest::newRow("state not a letter") << QByteArray("5 (n) SS 1 5 5 0 -1 4194560 1") << false << false << false;
        QTest::newRow("empty") << QByteArray() << false << false << false;
    }

    void processStat()
    {
        QFETCH(QByteArray, stat);
        QFETCH(bool, parsed);
        QFETCH(bool, kernelThread);
        QFETCH(bool, dead);
        const auto result = korvane::parseProcessStat(stat);
        QCOMPARE(result.has_value(), parsed);
        // Rows that must not parse have no result to question; the false values in their last two
        // columns only fill the table.
        if (result) {
            QCOMPARE(result->isKernelThread(), kernelThread);
            QCOMPARE(result->isDead(), dead);
        }
    }

    // Eight numbered directories describe processes, and three must be listed: 1, 4100 and 4200.
    // Of the others, 2 and 15 are kernel threads, 300 is dead, 4300 has no name to read and the
    // stat of 4400 does not parse.
    void processesOfAFakeProc()
    {
        QTemporaryDir proc;
        addProcess(proc.path(), 1, "systemd");
        addProcess(proc.path(), 2, "kthreadd", 'S', true);
        addProcess(proc.path(), 15, "kworker/0:1", 'I', true);
        addProcess(proc.path(), 300, "defunct", 'Z');
        addProcess(proc.path(), 4100, "firefox-esr");
        addProcess(proc.path(), 4200, "bad\xff\x01name");
        addProcess(proc.path(), 4300, "gone");
        // With its comm gone, 4300 has no name, so the listing leaves it out and processName gives
        // no value.
        QFile::remove(proc.filePath(QStringLiteral("4300/comm")));
        writeFile(proc.path(), QStringLiteral("4400/stat"), "garbage");
        writeFile(proc.path(), QStringLiteral("4400/comm"), "garbage\n");
        // Not process directories, whatever their content.
        addProcess(proc.path(), 5000, "copied");
        // The content is that of a valid process; only the leading zero in the directory's name
        // rules it out.
        QVERIFY(QDir(proc.path()).rename(QStringLiteral("5000"), QStringLiteral("05000")));
        QVERIFY(QFile::link(proc.filePath(QStringLiteral("4100")), proc.filePath(QStringLiteral("self"))));
        // This name is a plain number, unlike "self", so only its being a symbolic link keeps 4100
        // from being listed a second time as 6000.
        QVERIFY(QFile::link(proc.filePath(QStringLiteral("4100")), proc.filePath(QStringLiteral("6000"))));
        writeFile(proc.path(), QStringLiteral("cpuinfo"), "processor : 0\n");

        const auto all = korvane::listUserProcesses(proc.path(), 500);
        QCOMPARE(all.size(), std::size_t(3));
        QCOMPARE(all[0].pid, 1);
        QCOMPARE(all[0].name, std::string("systemd"));
        QCOMPARE(all[1].pid, 4100);
        QCOMPARE(all[1].name, std::string("firefox-esr"));
        QCOMPARE(all[2].pid, 4200);
        // The name passes through the same cleaning as other text: 0xff becomes the three bytes of
        // U+FFFD and 0x01 becomes a space.
        QCOMPARE(all[2].name, std::string("bad\xef\xbf\xbd name"));

        // Over the bound, the newest processes stay, still in pid order.
        const auto newest = korvane::listUserProcesses(proc.path(), 2);
        // The bound applies to the processes that are kept, not to the directories found. Cutting
        // first would have chosen 4300 and 4400, which are both dropped, and left the list empty.
        QCOMPARE(newest.size(), std::size_t(2));
        QCOMPARE(newest[0].pid, 4100);
        QCOMPARE(newest[1].pid, 4200);

        QCOMPARE(korvane::processName(proc.path(), 4100), std::optional<std::string>("firefox-esr"));
        QVERIFY(!korvane::processName(proc.path(), 4300));
        QVERIFY(!korvane::processName(proc.path(), 0));
        // A negative pid gives no value; its sign is not dropped to find 4100.
        QVERIFY(!korvane::processName(proc.path(), -4100));
        QVERIFY(korvane::listUserProcesses(proc.filePath(QStringLiteral("missing")), 500).empty());
    }

    // The flag must be a whole word on the first "flags" line. Tabs or spaces may stand before the
    // colon, and the last line may lack its newline.
    void hypervisorFlag_data()
    {
        QTest::addColumn<QByteArray>("cpuinfo");
        QTest::addColumn<bool>("flag");
        QTest::newRow("guest") << QByteArray("processor\t: 0\nvendor_id\t: GenuineIntel\nflags\t\t: fpu vme "
                                             "hypervisor lahf_lm\nbugs\t\t: spectre_v1\n")
                               << true;
        QTest::newRow("last flag") << QByteArray("flags\t: fpu hypervisor") << true;
        QTest::newRow("bare metal") << QByteArray("processor\t: 0\nflags\t\t: fpu vme de pse tsc msr\n") << false;
        QTest::newRow("a longer flag is not it") << QByteArray("flags : fpu hypervisor_x nohypervisor\n") << false;
        QTest::newRow("only on another line") << QByteArray("model name : hypervisor inside\nflags : fpu\n") << false;
        QTest::newRow("only the first processor counts")
            << QByteArray("processor : 0\nflags : fpu\n\nprocessor : 1\nflags : fpu hypervisor\n") << false;
        // This cpuinfo has a "Features" line and no "flags" line, so the answer is false, the same
        // as for an empty text.
        QTest::newRow("arm") << QByteArray("processor : 0\nFeatures : fp asimd evtstrm\n") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    void hypervisorFlag()
    {
        QFETCH(QByteArray, cpuinfo);
        QFETCH(bool, flag);
        QCOMPARE(korvane::hasHypervisorFlag(cpuinfo), flag);
    }

    void hypervisorNames_data()
    {
        QTest::addColumn<std::string>("vendor");
        QTest::addColumn<std::string>("product");
        QTest::addColumn<std::string>("board");
        QTest::addColumn<std::string>("expected"); // empty: real hardware
        QTest::newRow("qemu") << std::string("QEMU") << std::string("Standard PC (Q35 + ICH9, 2009)") << std::string()
                              << std::string("QEMU");
        // The vendor "Red Hat" does not name a hypervisor; the product does.
        QTest::newRow("kvm product") << std::string("Red Hat") << std::string("KVM") << std::string()
                                     << std::string("KVM");
        QTest::newRow("virtualbox") << std::string("innotek GmbH") << std::string("VirtualBox")
                                    << std::string("Oracle Corporation") << std::string("VirtualBox");
        QTest::newRow("vmware") << std::string("VMware, Inc.") << std::string("VMware7,1") << std::string()
                                << std::string("VMware");
        QTest::newRow("hyper-v") << std::string("Microsoft Corporation") << std::string("Virtual Machine")
                                 << std::string("Microsoft Corporation") << std::string("Hyper-V");
        // The vendor and board are the same as in the Hyper-V row, so only the product separates a
        // virtual machine from a real laptop.
        QTest::newRow("surface") << std::string("Microsoft Corporation") << std::string("Surface Laptop 4")
                                 << std::string("Microsoft Corporation") << std::string();
        QTest::newRow("xen") << std::string("Xen") << std::string("HVM domU") << std::string() << std::string("Xen");
        QTest::newRow("parallels") << std::string("Parallels Software International Inc.")
                                   << std::string("Parallels Virtual Platform") << std::string()
                                   << std::string("Parallels");
        QTest::newRow("bochs") << std::string("Bochs") << std::string("Bochs") << std::string() << std::string("Bochs");
        // The board is enough when vendor and product say nothing useful, and the answer has its
        // fixed spelling, QEMU, whatever the case of the text found.
        QTest::newRow("board only") << std::string("To Be Filled By O.E.M.") << std::string("") << std::string("qemu")
                                    << std::string("QEMU");
        QTest::newRow("any case") << std::string("vmWARE") << std::string() << std::string() << std::string("VMware");
        QTest::newRow("laptop") << std::string("Dell Inc.") << std::string("XPS 13 9310") << std::string("Dell Inc.")
                                << std::string();
        // "Xenon" contains Xen and "KVMX" contains KVM, so these short names must match as whole
        // words or real machines would be reported as virtual.
        QTest::newRow("words that contain short names")
            << std::string("Xenon Systems") << std::string("Workstation KVMX-200") << std::string() << std::string();
        QTest::newRow("nothing known") << std::string() << std::string() << std::string() << std::string();
    }

    void hypervisorNames()
    {
        QFETCH(std::string, vendor);
        QFETCH(std::string, product);
        QFETCH(std::string, board);
        QFETCH(std::string, expected);
        // No recognised hypervisor turns into the empty string, the table's way of writing real
        // hardware.
        QCOMPARE(korvane::recogniseHypervisor(vendor, product, board).value_or(std::string()), expected);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(LinuxSystemFilesTest)
#include "linux_system_files_test.moc"
