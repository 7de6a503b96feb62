// The table-driven parts of the Windows proctoring host, on recorded inputs: the raw SMBIOS
// table, network adapters' vendor prefixes, the cleaning of text, and the assembly of the
// virtualization report. The Win32 calls around them run under wine (tests/win32).

#include "adapter_vendors.h"
#include "host_answers_json.h"
#include "plain_text.h"
#include "platform/hypervisor_names.h"
#include "smbios_table.h"
#include "virtualization_facts.h"

#ifdef KORVANE_WITH_LINUX_HOST
#include "platform/linux/bounded_text.h"
#endif

#include <QtTest>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace korvane::win32;

// Lets test tables carry these types in columns. The macro has to stand outside any namespace and
// before the first use of the type as a column.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(korvane::win32::VirtualizationSources)

namespace {

using Bytes = std::vector<std::uint8_t>;

// One SMBIOS structure: type, formatted area after the 4-byte header, then its strings.
Bytes structure(
    std::uint8_t type, const Bytes& formatted, const std::vector<std::string>& strings, std::uint16_t handle = 0)
{
    // The length byte counts the 4-byte header too but not the strings: a formatted area of 14
    // bytes gives 18. The handle is written low byte first.
    Bytes out { type, std::uint8_t(4 + formatted.size()), std::uint8_t(handle & 0xFF), std::uint8_t(handle >> 8) };
    out.insert(out.end(), formatted.begin(), formatted.end());
    for (const std::string& text : strings) {
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
    }
    // A string set closes with an extra zero byte, and an empty set is two zeros. With {"A"} the
    // bytes are 41 00 00; with no strings, this zero and the next one make 00 00.
    if (strings.empty())
        out.push_back(0);
    out.push_back(0);
    return out;
}

// The RawSMBIOSData header (SMBIOS 2.8) and the structures; `declared` overrides the length.
QByteArray rawTable(const std::vector<Bytes>& structures, std::optional<std::uint32_t> declared = std::nullopt)
{
    Bytes table;
    for (const Bytes& one : structures)
        table.insert(table.end(), one.begin(), one.end());
    // By default the header tells the truth about the table's size; rows that pass `declared` make
    // it claim more or less than the buffer holds.
    const std::uint32_t length = declared.value_or(std::uint32_t(table.size()));
    QByteArray raw;
    // The header is 8 bytes: these four, with the version 2.8 in the middle, then the table's
    // length as four bytes, lowest first. A length of 300 is written 2C 01 00 00.
    raw.append(char(0)).append(char(2)).append(char(8)).append(char(0));
    for (int shift = 0; shift < 32; shift += 8)
        raw.append(char((length >> shift) & 0xFF));
    raw.append(reinterpret_cast<const char*>(table.data()), qsizetype(table.size()));
    return raw;
}

// Type 0 (BIOS), 1 (system: manufacturer, product, version, serial), 2 (board), 127 (end).
Bytes bios(const std::string& vendor)
{
    // Fields refer to strings by number, counted from 1: here 1 is the vendor, 2 the version and 3
    // the date.
    return structure(0, { 1, 2, 0, 0xE8, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, { vendor, "1.2", "12/01/2006" });
}
// The last two parameters are string numbers, not texts, so a row can point a field at string 0 or
// at one that is not there. Fields 3 and 4 may also name missing strings in short lists; the facts
// compared below do not include them.
Bytes system(const std::vector<std::string>& strings, std::uint8_t manufacturer = 1, std::uint8_t product = 2)
{
    return structure(
        1, { manufacturer, product, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0 }, strings);
}
Bytes board(const std::string& manufacturer)
{
    return structure(2, { 1, 2, 3, 0 }, { manufacturer, "Board", "1.0" });
}
Bytes endOfTable()
{
    return structure(127, {}, {});
}

QByteArray virtualBoxTable()
{
    return rawTable({ bios("innotek GmbH"), system({ "innotek GmbH", "VirtualBox", "1.2", "0" }),
        board("Oracle Corporation"), endOfTable() });
}

// An unrelated type 3 structure stands before the system one, so the parser has to step over its
// formatted area and its strings to find type 1.
QByteArray laptopTable()
{
    return rawTable({ bios("Dell Inc."), structure(3, { 1, 0x0A, 0, 0, 0 }, { "Dell Inc." }),
        system({ "Dell Inc.", "Latitude 7420", "1.0.3", "5CG1234XYZ" }), board("Dell Inc."), endOfTable() });
}

std::optional<SmbiosFacts> parse(const QByteArray& raw)
{
    return parseRawSmbios(reinterpret_cast<const std::uint8_t*>(raw.constData()), std::size_t(raw.size()));
}

// The array of 13 takes just a literal of 12 characters plus its terminator, so a signature of
// another length does not compile. Zero bytes inside the literal count among the 12, and copying
// 12 leaves the terminator out.
CpuidAnswer cpu(bool bit, const char (&signature)[13])
{
    CpuidAnswer answer;
    answer.hypervisorBit = bit;
    std::copy_n(signature, 12, answer.vendorSignature.begin());
    return answer;
}

// VirtualizationSources names guest tools by their position in knownGuestToolsKeys(). Looking the
// position up by path keeps the rows right when that list is reordered, and a path no longer in it
// aborts the run instead of testing another key.
std::size_t keyIndex(const char* path)
{
    const auto& keys = knownGuestToolsKeys();
    for (std::size_t at = 0; at < keys.size(); ++at) {
        if (std::string(keys[at].path) == path)
            return at;
    }
    qFatal("no such guest tools key: %s", path);
}

QStringList toQt(const std::vector<std::string>& texts)
{
    QStringList out;
    for (const std::string& text : texts)
        out << QString::fromStdString(text);
    return out;
}

// The members are, in order, the system manufacturer, the system product and the board
// manufacturer.
const SmbiosFacts virtualBoxFirmware { "innotek GmbH", "VirtualBox", "Oracle Corporation" };
const SmbiosFacts laptopFirmware { "Dell Inc.", "Latitude 7420", "Dell Inc." };

} // namespace

class Win32TablesTest : public QObject {
    Q_OBJECT

private slots:
    // `parsed` is false only where the 8-byte header itself is cut. Damage after the header still
    // gives facts, with empty texts for whatever could not be read.
    void smbiosTables_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<std::string>("manufacturer");
        QTest::addColumn<std::string>("product");
        QTest::addColumn<std::string>("board");

        const std::string none;
        QTest::newRow("VirtualBox guest") << virtualBoxTable() << true << std::string("innotek GmbH")
                                          << std::string("VirtualBox") << std::string("Oracle Corporation");
        QTest::newRow("physical laptop") << laptopTable() << true << std::string("Dell Inc.")
                                         << std::string("Latitude 7420") << std::string("Dell Inc.");
        // The length is passed because the bytes contain zeros, at which a plain C string would
        // end. \10 is octal for 8, so this is a regular header short of its last byte.
        QTest::newRow("shorter than the header") << QByteArray("\0\2\10\0\0\0\0", 7) << false << none << none << none;
        QTest::newRow("header only") << rawTable({}) << true << none << none << none;
        // Number 0 means the field has no string, and 9 points past a list of one. Both give an
        // empty text, not the nearest string.
        QTest::newRow("string number 0 and past the last")
            << rawTable({ system({ "Only" }, 0, 9), endOfTable() }) << true << none << none << none;
        // An SMBIOS 2.0 system structure may stop before the product's field: the byte after
        // the formatted area is the first string's, not a string number.
        QTest::newRow("system structure too short for a product") << rawTable({ structure(1, { 1 },
                                                                                    { "\x02"
                                                                                      "Acme",
                                                                                        "Hidden" }),
            endOfTable() }) << true << std::string("Acme") << none << none;
        QTest::newRow("the first system structure wins")
            << rawTable({ system({ "QEMU", "Standard PC" }), system({ "Other", "Other" }), endOfTable() }) << true
            << std::string("QEMU") << std::string("Standard PC") << none;
        // The system structure is well formed but stands after type 127, so it must be ignored.
        QTest::newRow("nothing is read past the end marker")
            << rawTable({ endOfTable(), system({ "QEMU", "Standard PC" }) }) << true << none << none << none;
        // The header claims 4096 bytes and there is no end marker, so the parser has to stop at
        // the end of the buffer by itself.
        QTest::newRow("declared length past the buffer: what is there is read")
            << rawTable({ system({ "QEMU", "Standard PC" }), board("Red Hat") }, 4096) << true << std::string("QEMU")
            << std::string("Standard PC") << std::string("Red Hat");
        // The declared length equals the size of the system structure alone, which puts the intact
        // board structure just outside the table.
        QTest::newRow("bytes past the declared length are not read")
            << rawTable({ system({ "QEMU", "Standard PC" }), board("Red Hat") },
                   std::uint32_t(system({ "QEMU", "Standard PC" }).size()))
            << true << std::string("QEMU") << std::string("Standard PC") << none;
        // A length of 3 is less than the 4-byte header, so there is no telling where the next
        // structure starts. Reading stops there, and the good system structure behind it is not
        // found.
        QTest::newRow("structure shorter than its header")
            << rawTable({ Bytes { 1, 3, 0, 0, 0, 0 }, system({ "QEMU", "x" }) }) << true << none << none << none;
        // The structure claims 200 bytes while the table holds 8, so even the string numbers that
        // are present are not used.
        QTest::newRow("formatted area past the table")
            << rawTable({ Bytes { 1, 200, 0, 0, 1, 2, 0, 0 } }) << true << none << none << none;
        // The formatted area is complete, 6 bytes, but its string has no closing zero before the
        // table ends, so the text is not accepted.
        QTest::newRow("strings that never end")
            << rawTable({ Bytes { 1, 6, 0, 0, 1, 2, 'Q', 'E', 'M', 'U' } }) << true << none << none << none;
        // Facts gathered before the damage are kept: the board claims 60 bytes where 5 are left,
        // and only its own field stays empty.
        QTest::newRow("a broken board after a good system")
            << rawTable({ system({ "innotek GmbH", "VirtualBox" }), Bytes { 2, 60, 0, 0, 1 } }) << true
            << std::string("innotek GmbH") << std::string("VirtualBox") << none;
        // The inner tab becomes a blank, and the control character, the newline and the outer
        // blanks go. In the product, "Café " is 5 characters and the bad byte becomes one U+FFFD,
        // so 128 - 6 = 122 of the 300 x's fit. The limit counts decoded characters, not bytes.
        QTest::newRow("control characters, bad UTF-8 and long strings are cleaned")
            << rawTable({ system({ "  Acme\tCorp\x01\n", "Caf\xc3\xa9 \xff" + std::string(300, 'x') }), endOfTable() })
            << true << std::string("Acme Corp") << "Caf\xc3\xa9 \xef\xbf\xbd" + std::string(128 - 6, 'x') << none;
    }

    void smbiosTables()
    {
        QFETCH(QByteArray, raw);
        QFETCH(bool, parsed);
        const auto facts = parse(raw);
        QCOMPARE(facts.has_value(), parsed);
        // The comparison above has already settled that no facts were expected here.
        if (!facts)
            return;
        // QTEST compares with the column of that name in the current row, so no QFETCH is needed
        // for it.
        QTEST(facts->systemManufacturer, "manufacturer");
        QTEST(facts->systemProduct, "product");
        QTEST(facts->boardManufacturer, "board");
    }

    // Every cut and every single-byte change of a real table: the parser stays inside the
    // buffer (ASan watches) and what it gives is still clean, bounded text.
    void smbiosDamagedTables()
    {
        const QByteArray original = virtualBoxTable();
        // Decoding and encoding again gives the same bytes only for valid UTF-8, since a bad byte
        // would come back as U+FFFD. The other two terms hold the 128-unit limit and the absence
        // of blanks at the ends.
        const auto clean = [](const std::string& text) {
            const QString decoded = QString::fromStdString(text);
            return decoded.toStdString() == text && decoded.size() <= 128 && decoded.trimmed() == decoded;
        };
        // The upper bound is included, so the last pass reads the whole table.
        for (qsizetype size = 0; size <= original.size(); ++size) {
            // A copy of exactly `size` bytes, so reading past it is caught.
            const std::vector<std::uint8_t> cut(original.begin(), original.begin() + size);
            const auto facts = parseRawSmbios(cut.data(), cut.size());
            // The header alone decides whether there is a result. From 8 bytes on, a declared
            // length greater than what is left is no reason to refuse.
            QCOMPARE(facts.has_value(), size >= 8);
        }
        for (qsizetype at = 0; at < original.size(); ++at) {
            // The values strike different parts of the format: 0x00 ends a string early, 0x04 is
            // the least valid structure length, 0x7F is the end-of-table type, and 0xFF is a
            // length past this table.
            for (const std::uint8_t value : { 0x00, 0x01, 0x04, 0x7F, 0xFF }) {
                std::vector<std::uint8_t> damaged(original.begin(), original.end());
                damaged[std::size_t(at)] = value;
                const auto facts = parseRawSmbios(damaged.data(), damaged.size());
                // This holds for the changed header bytes as well: neither another version nor
                // another declared length makes the parser give up.
                QVERIFY(facts.has_value());
                QVERIFY2(
                    clean(facts->systemManufacturer) && clean(facts->systemProduct) && clean(facts->boardManufacturer),
                    qPrintable(QStringLiteral("byte %1 set to %2").arg(at).arg(value)));
            }
        }
    }

    // Two questions are asked of each address: whose prefix it is, and whether it is found only
    // inside a guest. A known prefix with `guestOnly` false can also sit on a physical machine
    // that runs virtual machines.
    void adapterPrefixes_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<QString>("hypervisor");
        QTest::addColumn<bool>("guestOnly");
        QTest::addColumn<QString>("prefix");

        const auto mac = [](std::initializer_list<int> bytes) {
            QByteArray out;
            for (const int byte : bytes)
                out.append(char(byte));
            return out;
        };
        QTest::newRow("VirtualBox guest")
            << mac({ 0x08, 0x00, 0x27, 0x1a, 0x2b, 0x3c }) << "VirtualBox" << true << "08:00:27";
        // This adapter belongs to the host side of a host-only network, so the hypervisor is named
        // but the machine is not taken for a guest.
        QTest::newRow("VirtualBox host-only")
            << mac({ 0x0a, 0x00, 0x27, 0, 0, 0 }) << "VirtualBox" << false << "0A:00:27";
        QTest::newRow("VMware 00:05:69") << mac({ 0x00, 0x05, 0x69, 1, 2, 3 }) << "VMware" << true << "00:05:69";
        QTest::newRow("VMware 00:0C:29") << mac({ 0x00, 0x0c, 0x29, 1, 2, 3 }) << "VMware" << true << "00:0C:29";
        QTest::newRow("VMware 00:1C:14") << mac({ 0x00, 0x1c, 0x14, 1, 2, 3 }) << "VMware" << true << "00:1C:14";
        QTest::newRow("VMware VMnet") << mac({ 0x00, 0x50, 0x56, 0xc0, 0, 1 }) << "VMware" << false << "00:50:56";
        // The prefix also appears on a host's own virtual switch, which reportAssembly_data relies
        // on when it expects such an adapter to decide nothing.
        QTest::newRow("Hyper-V") << mac({ 0x00, 0x15, 0x5d, 1, 2, 3 }) << "Hyper-V" << false << "00:15:5D";
        QTest::newRow("QEMU") << mac({ 0x52, 0x54, 0x00, 0x12, 0x34, 0x56 }) << "QEMU" << true << "52:54:00";
        QTest::newRow("Xen") << mac({ 0x00, 0x16, 0x3e, 1, 2, 3 }) << "Xen" << true << "00:16:3E";
        QTest::newRow("Parallels") << mac({ 0x00, 0x1c, 0x42, 1, 2, 3 }) << "Parallels" << true << "00:1C:42";
        // Only the first three bytes are looked at, so an address of 8 bytes is recognised like
        // one of 6.
        QTest::newRow("a longer address with a known prefix")
            << mac({ 0x52, 0x54, 0x00, 1, 2, 3, 4, 5 }) << "QEMU" << true << "52:54:00";
        // The prefix text does not depend on recognition: an unknown vendor still gets its three
        // bytes written out.
        QTest::newRow("physical Intel card") << mac({ 0x3c, 0x52, 0x82, 1, 2, 3 }) << QString() << false << "3C:52:82";
        QTest::newRow("one byte off") << mac({ 0x08, 0x00, 0x28, 1, 2, 3 }) << QString() << false << "08:00:28";
        // Two bytes are not padded or matched in part; there is neither a hypervisor nor a prefix
        // text.
        QTest::newRow("shorter than a prefix") << mac({ 0x08, 0x00 }) << QString() << false << QString();
        QTest::newRow("no address") << QByteArray() << QString() << false << QString();
    }

    void adapterPrefixes()
    {
        QFETCH(QByteArray, address);
        // Exactly the address's bytes, so a read past them is caught.
        const std::vector<std::uint8_t> bytes(address.begin(), address.end());
        // For the empty address the vector's data() may be null, so the three functions must look
        // at the size before they read.
        const auto hypervisor = hypervisorOfAdapter(bytes.data(), bytes.size());
        QTEST(QString::fromStdString(hypervisor.value_or(std::string())), "hypervisor");
        QTEST(isGuestAdapter(bytes.data(), bytes.size()), "guestOnly");
        QTEST(QString::fromStdString(adapterPrefixText(bytes.data(), bytes.size())), "prefix");
    }

    // There is no column for the expected text. The rows are checked against the length limit and,
    // where the Linux host is built in, against what its cleaning makes of the same input.
    void textCleaning_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxUnits");

        QTest::newRow("plain") << QStringLiteral("Notepad") << 256;
        QTest::newRow("controls and line breaks") << QStringLiteral(" a\tb\r\nc\u0085d\u2028e\u007f ") << 256;
        QTest::newRow("only white space") << QStringLiteral(" \t\u3000\u00a0 ") << 256;
        // The cut at 5 units falls inside the run of blanks, so trimming only before the cut could
        // leave blanks at the end.
        QTest::newRow("cut then trimmed") << QStringLiteral("abc   def") << 5;
        // The text is 4 UTF-16 units, two letters and a pair. A limit of 3 falls between the
        // halves of the pair, and half a pair cannot be written as UTF-8; the next row's limit of
        // 4 takes it whole.
        QTest::newRow("cut inside a surrogate pair")
            << (QStringLiteral("ab") + QString::fromUtf8("\xf0\x9f\x98\x80")) << 3;
        QTest::newRow("cut after a surrogate pair")
            << (QStringLiteral("ab") + QString::fromUtf8("\xf0\x9f\x98\x80")) << 4;
        // A surrogate without its partner can stand in a UTF-16 title but has no UTF-8 form, so
        // the cleaning must deal with it before it encodes.
        QTest::newRow("lone high surrogate") << QString(QChar(0xD800)) + QStringLiteral("x") << 256;
        QTest::newRow("lone low surrogate") << QStringLiteral("x") + QString(QChar(0xDC00)) << 256;
        QTest::newRow("long title") << QString(300, QLatin1Char('t')) << 256;
        QTest::newRow("nothing") << QString() << 256;
    }

    // The Windows host cleans text by the Linux host's rules: both are given the same titles.
    void textCleaning()
    {
        QFETCH(QString, text);
        QFETCH(int, maxUnits);
        // The length is given explicitly so the whole text is taken, whatever characters it
        // contains.
        const std::u16string units(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));
        const std::string clean = cleanUtf16Text(units, std::size_t(maxUnits));
        // The limit is in UTF-16 units while the result is UTF-8, so it is decoded before
        // counting; its byte count may well exceed maxUnits.
        QVERIFY(QString::fromUtf8(clean).size() <= maxUnits);
#ifdef KORVANE_WITH_LINUX_HOST
        QCOMPARE(clean, korvane::cleanText(text, maxUnits));
        const QByteArray utf8 = text.toUtf8();
        // The same titles go through the UTF-8 entry point too, so both ways into the cleaning
        // have to agree with the Linux host.
        QCOMPARE(cleanUtf8Text(std::string_view(utf8.constData(), std::size_t(utf8.size())), std::size_t(maxUnits)),
            korvane::cleanUtf8Text(utf8, maxUnits));
#endif
    }

    // Literals are split after some escapes because a hexadecimal escape in C++ takes every
    // hexadecimal digit that follows: \xff directly before b would be read as one longer number.
    void invalidUtf8()
    {
        // Each broken sequence becomes one U+FFFD; what follows survives.
        QCOMPARE(cleanUtf8Text("a\xff"
                               "b",
                     10),
            std::string("a\xef\xbf\xbd"
                        "b"));
        // A first byte whose second never comes gives a single mark, not an error or an empty
        // text.
        QCOMPARE(cleanUtf8Text("\xc3", 10), std::string("\xef\xbf\xbd"));
        // E0 must not be followed by 80, as that would be an overlong form. The sequence therefore
        // breaks at once, and each of the three bytes gets its own mark.
        QCOMPARE(cleanUtf8Text("\xe0\x80\x80", 10), std::string("\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"));
        // These bytes would encode the surrogate D800, which UTF-8 forbids, so they too give three
        // marks and not one.
        QCOMPARE(cleanUtf8Text("\xed\xa0\x80", 10), std::string("\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"));
        QCOMPARE(cleanUtf8Text("\xf0\x9f\x98\x80", 10), std::string("\xf0\x9f\x98\x80"));
    }

    // An empty `expected` means that no hypervisor is recognised.
    void firmwareNames_data()
    {
        QTest::addColumn<std::string>("vendor");
        QTest::addColumn<std::string>("product");
        QTest::addColumn<std::string>("board");
        QTest::addColumn<std::string>("expected");

        const std::string none;
        QTest::newRow("qemu") << std::string("QEMU") << std::string("Standard PC (Q35 + ICH9, 2009)") << none
                              << std::string("QEMU");
        QTest::newRow("kvm product") << std::string("Red Hat") << std::string("KVM") << none << std::string("KVM");
        QTest::newRow("virtualbox") << std::string("innotek GmbH") << std::string("VirtualBox")
                                    << std::string("Oracle Corporation") << std::string("VirtualBox");
        // The manufacturer alone proves nothing, as the next row shows with a physical laptop of
        // the same maker. It takes the product text as well.
        QTest::newRow("hyper-v") << std::string("Microsoft Corporation") << std::string("Virtual Machine")
                                 << std::string("Microsoft Corporation") << std::string("Hyper-V");
        QTest::newRow("surface") << std::string("Microsoft Corporation") << std::string("Surface Laptop 4")
                                 << std::string("Microsoft Corporation") << none;
        QTest::newRow("xen") << std::string("Xen") << std::string("HVM domU") << none << std::string("Xen");
        // The system fields say nothing useful here, so the board's manufacturer has to be looked
        // at too, and in any case.
        QTest::newRow("board only") << std::string("To Be Filled By O.E.M.") << none << std::string("qemu")
                                    << std::string("QEMU");
        QTest::newRow("any case") << std::string("vmWARE") << none << none << std::string("VMware");
        // Short names count only as words of their own: "Xenon" and "KVMX" go on with a letter and
        // must not be recognised.
        QTest::newRow("words that contain short names")
            << std::string("Xenon Systems") << std::string("Workstation KVMX-200") << none << none;
        // The letter before the name is two bytes in UTF-8, neither of them an ASCII letter. It
        // still has to count as a letter, or the name would look like a separate word.
        QTest::newRow("short name next to an accented letter") << std::string("\xc3\xa9xen") << none << none << none;
        // Digits, unlike letters, do not make the name part of a longer word.
        QTest::newRow("short name between digits") << std::string("1xen2") << none << none << std::string("Xen");
        QTest::newRow("laptop") << std::string("Dell Inc.") << std::string("XPS 13 9310") << std::string("Dell Inc.")
                                << none;
    }

    void firmwareNames()
    {
        QFETCH(std::string, vendor);
        QFETCH(std::string, product);
        QFETCH(std::string, board);
        QTEST(korvane::recogniseHypervisor(vendor, product, board).value_or(std::string()), "expected");
    }

    // One `sources` variable serves all rows, since adding it to a row copies it. It is reset
    // before a case, except where a case builds on the one before. A source left unset was not
    // asked, which differs from one that answered with nothing.
    void reportAssembly_data()
    {
        QTest::addColumn<VirtualizationSources>("sources");
        QTest::addColumn<bool>("isVirtualMachine");
        QTest::addColumn<bool>("hypervisorFlag");
        QTest::addColumn<QString>("hypervisor");
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QStringList>("indicators");

        const auto services
            = [](const char* name) { return std::string("SYSTEM\\CurrentControlSet\\Services\\") + name; };
        const QString vboxGuestKey
            = QStringLiteral("registry: SYSTEM\\CurrentControlSet\\Services\\VBoxGuest (VirtualBox)");
        const QString heartbeatKey
            = QStringLiteral("registry: SYSTEM\\CurrentControlSet\\Services\\vmicheartbeat (Hyper-V)");
        const QString flag = QStringLiteral("cpuid: hypervisor flag");

        VirtualizationSources sources;
        // The signature is nine letters padded with zero bytes to 12; the padding must not show in
        // the indicator.
        sources.cpuid = cpu(true, "KVMKVMKVM\0\0\0");
        QTest::newRow("cpu alone: KVM") << sources << true << true << "KVM" << QString()
                                        << QStringList { flag, QStringLiteral("cpuid vendor: KVMKVMKVM") };

        sources = {};
        // Here the padding is a blank. It is trimmed from the indicator, and the signature is
        // recognised all the same.
        sources.cpuid = cpu(true, "bhyve bhyve ");
        QTest::newRow("cpu alone: signature with trailing spaces")
            << sources << true << true << "bhyve" << QString()
            << QStringList { flag, QStringLiteral("cpuid vendor: bhyve bhyve") };

        sources = {};
        sources.cpuid = cpu(false, "\0\0\0\0\0\0\0\0\0\0\0\0");
        QTest::newRow("cpu alone: real hardware")
            << sources << false << false << QString() << QString() << QStringList();

        sources = {};
        // The flag alone is enough to call the machine virtual, but without a signature the
        // hypervisor stays unnamed.
        sources.cpuid = cpu(true, "\0\0\0\0\0\0\0\0\0\0\0\0");
        QTest::newRow("cpu alone: flag without a signature")
            << sources << true << true << QString() << QString() << QStringList { flag };

        sources = {};
        // Windows can run on its own hypervisor on a physical machine, and the CPU then answers as
        // it would in a guest. The flag and the signature are reported, but they do not make the
        // machine virtual.
        sources.cpuid = cpu(true, "Microsoft Hv");
        QTest::newRow("cpu alone: Windows' own hypervisor on real hardware")
            << sources << false << true << QString() << QString()
            << QStringList { flag, QStringLiteral("cpuid vendor: Microsoft Hv") };

        sources = {};
        // `hypervisorFlag` speaks for the CPU alone, so it stays false although the firmware shows
        // a virtual machine. `vendor` is the system manufacturer, and the board adds no indicator.
        sources.firmware = virtualBoxFirmware;
        QTest::newRow("firmware alone: VirtualBox")
            << sources << true << false << "VirtualBox"
            << "innotek GmbH"
            << QStringList { QStringLiteral("smbios system manufacturer: innotek GmbH"),
                   QStringLiteral("smbios system product: VirtualBox") };

        sources = {};
        // Neither text is telling by itself, so a single indicator quotes both together.
        sources.firmware = SmbiosFacts { "Microsoft Corporation", "Virtual Machine", "Microsoft Corporation" };
        QTest::newRow("firmware alone: Hyper-V")
            << sources << true << false << "Hyper-V"
            << "Microsoft Corporation"
            << QStringList { QStringLiteral(
                   "smbios system manufacturer, product: Microsoft Corporation, Virtual Machine") };

        sources = {};
        // The manufacturer is reported for a physical machine as well, while the indicators stay
        // empty.
        sources.firmware = laptopFirmware;
        QTest::newRow("firmware alone: laptop")
            << sources << false << false << QString() << "Dell Inc." << QStringList();

        sources = {};
        // The temporary string from services() lives until the end of the statement, so keyIndex
        // can compare its characters.
        sources.guestToolsFound = std::vector<std::size_t> { keyIndex(services("VBoxGuest").c_str()) };
        QTest::newRow("guest tools alone")
            << sources << true << false << "VirtualBox" << QString() << QStringList { vboxGuestKey };

        sources = {};
        // The service is present on ordinary Windows installations, so it is listed without
        // deciding. Position 9999 is past the end of the key list and has to be skipped.
        sources.guestToolsFound = std::vector<std::size_t> { keyIndex(services("vmicheartbeat").c_str()), 9999 };
        QTest::newRow("stock Windows service alone decides nothing")
            << sources << false << false << QString() << QString() << QStringList { heartbeatKey };

        sources = {};
        // Both addresses share a prefix, and the expected list names it once.
        sources.adapterAddresses = std::vector<Bytes> { { 0x08, 0x00, 0x27, 1, 2, 3 }, { 0x08, 0x00, 0x27, 4, 5, 6 } };
        QTest::newRow("adapters alone: two of one guest")
            << sources << true << false << "VirtualBox" << QString()
            << QStringList { QStringLiteral("adapter 08:00:27: VirtualBox") };

        sources = {};
        // Three addresses give one indicator: the first is known but not limited to guests, the
        // second is unknown, and the empty one is passed over.
        sources.adapterAddresses
            = std::vector<Bytes> { { 0x00, 0x15, 0x5d, 1, 2, 3 }, { 0x3c, 0x52, 0x82, 1, 2, 3 }, {} };
        QTest::newRow("adapters alone: a host's virtual switch")
            << sources << false << false << QString() << QString()
            << QStringList { QStringLiteral("adapter 00:15:5D: Hyper-V") };

        sources = {};
        // Empty lists are answers: there is a report and it says no. With the lists unset there
        // would be none, as noSourceNoReport() checks.
        sources.adapterAddresses = std::vector<Bytes> {};
        sources.guestToolsFound = std::vector<std::size_t> {};
        QTest::newRow("sources that answered nothing")
            << sources << false << false << QString() << QString() << QStringList();

        sources = {};
        // Four sources name four hypervisors. The firmware's word is taken, and the indicators
        // still list them all in a fixed order: CPU, firmware, registry, adapters.
        sources.cpuid = cpu(true, "KVMKVMKVM\0\0\0");
        sources.firmware = SmbiosFacts { "VMware, Inc.", "VMware7,1", "Intel Corporation" };
        sources.guestToolsFound = std::vector<std::size_t> { keyIndex(services("VBoxGuest").c_str()) };
        sources.adapterAddresses = std::vector<Bytes> { { 0x52, 0x54, 0x00, 1, 2, 3 } };
        QTest::newRow("conflicting sources: the firmware wins, all are named")
            << sources << true << true << "VMware"
            << "VMware, Inc."
            << QStringList { flag, QStringLiteral("cpuid vendor: KVMKVMKVM"),
                   QStringLiteral("smbios system manufacturer: VMware, Inc."),
                   QStringLiteral("smbios system product: VMware7,1"), vboxGuestKey,
                   QStringLiteral("adapter 52:54:00: QEMU") };

        // The other three sources stay as in the row before. With firmware that names no
        // hypervisor, the CPU's signature comes before the guest tools and the adapter, while
        // `vendor` still comes from the firmware.
        sources.firmware = laptopFirmware;
        QTest::newRow("conflicting sources without firmware's word: the CPU wins")
            << sources << true << true << "KVM"
            << "Dell Inc."
            << QStringList { flag, QStringLiteral("cpuid vendor: KVMKVMKVM"), vboxGuestKey,
                   QStringLiteral("adapter 52:54:00: QEMU") };

        // Every source has something to say, but nothing that only a guest would show, so four
        // kinds of evidence together still leave the machine physical.
        sources = {};
        sources.cpuid = cpu(true, "Microsoft Hv");
        sources.firmware = laptopFirmware;
        sources.guestToolsFound = std::vector<std::size_t> { keyIndex(services("vmicheartbeat").c_str()) };
        sources.adapterAddresses = std::vector<Bytes> { { 0x00, 0x15, 0x5d, 1, 2, 3 }, { 0x0a, 0x00, 0x27, 0, 0, 0 } };
        QTest::newRow("a Windows machine that hosts virtual machines itself")
            << sources << false << true << QString() << "Dell Inc."
            << QStringList { flag, QStringLiteral("cpuid vendor: Microsoft Hv"), heartbeatKey,
                   QStringLiteral("adapter 00:15:5D: Hyper-V"), QStringLiteral("adapter 0A:00:27: VirtualBox") };

        // The CPU's answer and the service are kept from the row before. The firmware is what
        // turns the same signs into a guest; the adapter alone would not.
        sources.firmware = SmbiosFacts { "Microsoft Corporation", "Virtual Machine", "Microsoft Corporation" };
        sources.adapterAddresses = std::vector<Bytes> { { 0x00, 0x15, 0x5d, 1, 2, 3 } };
        QTest::newRow("a Hyper-V guest")
            << sources << true << true << "Hyper-V"
            << "Microsoft Corporation"
            << QStringList { flag, QStringLiteral("cpuid vendor: Microsoft Hv"),
                   QStringLiteral("smbios system manufacturer, product: Microsoft Corporation, Virtual Machine"),
                   heartbeatKey, QStringLiteral("adapter 00:15:5D: Hyper-V") };
    }

    void reportAssembly()
    {
        QFETCH(VirtualizationSources, sources);
        const auto report = assembleVirtualizationReport(sources);
        QVERIFY(report.has_value());
        QTEST(report->isVirtualMachine, "isVirtualMachine");
        QTEST(report->hypervisorFlag, "hypervisorFlag");
        QTEST(QString::fromStdString(report->hypervisor.value_or(std::string())), "hypervisor");
        // An unknown hypervisor has to be an unset optional. The comparison above would miss an
        // engaged but empty text, because value_or turns both into the same string.
        QCOMPARE(report->hypervisor.has_value(), !QString::fromStdString(report->hypervisor.value_or("")).isEmpty());
        QTEST(QString::fromStdString(report->vendor), "vendor");
        QTEST(toQt(report->indicators), "indicators");
    }

    void noSourceNoReport()
    {
        // With no source there is no report at all, so a caller can tell "not known" from "not
        // virtual".
        QVERIFY(!assembleVirtualizationReport({}).has_value());
        // A remote session says nothing about the machine.
        VirtualizationSources remoteOnly;
        remoteOnly.remoteSession = true;
        QVERIFY(!assembleVirtualizationReport(remoteOnly).has_value());
    }

    // The session's kind travels beside the machine's facts and changes none of them.
    void remoteSessionIsReported()
    {
        VirtualizationSources sources;
        // A default answer, with the flag clear, still counts as a source. Without it there would
        // be no report to compare.
        sources.cpuid = CpuidAnswer {};
        const auto local = assembleVirtualizationReport(sources);
        QVERIFY(local.has_value());
        QCOMPARE(local->remoteSession, false);
        sources.remoteSession = true;
        const auto remote = assembleVirtualizationReport(sources);
        QVERIFY(remote.has_value());
        QCOMPARE(remote->remoteSession, true);
        QCOMPARE(remote->isVirtualMachine, false);
        // The remote session must not slip in as a sign of virtualization.
        QCOMPARE(remote->indicators, std::vector<std::string>());
    }

    // The answers in the Linux host's shapes: optional fields left out, not null, and the
    // foreground's path last.
    void answersAsJson()
    {
        ForegroundWindow window;
        window.pid = 4242;
        // Only the process number is always written; a text that was not set leaves no key behind.
        QCOMPARE(foregroundJson(window).dump(), std::string(R"({"pid":4242})"));
        window.processName = "notepad.exe";
        window.title = "Sans titre - Bloc-notes";
        window.path = "C:\\Windows\\notepad.exe";
        // Comparing the dumped text also checks the order of the keys. The raw literal shows the
        // backslashes doubled, as JSON escapes them.
        QCOMPARE(foregroundJson(window).dump(),
            std::string(R"({"pid":4242,"processName":"notepad.exe","title":"Sans titre - Bloc-notes",)"
                        R"("path":"C:\\Windows\\notepad.exe"})"));

        QCOMPARE(runningAppsJson({}).dump(), std::string("[]"));
        // In this list an empty name is written as "" and not left out, unlike the unset texts of
        // the foreground window.
        QCOMPARE(runningAppsJson({ { 7, "", "Service" }, { 8, "a.exe", "A" } }).dump(),
            std::string(R"([{"pid":7,"name":"","title":"Service"},{"pid":8,"name":"a.exe","title":"A"}])"));

        VirtualizationReport report;
        // The hypervisor is the one key missing here, while empty texts and the empty list are
        // written.
        QCOMPARE(virtualizationJson(report).dump(),
            std::string(R"({"isVirtualMachine":false,"hypervisorFlag":false,"vendor":"","product":"",)"
                        R"("boardVendor":"","indicators":[],"remoteSession":false})"));
        report.isVirtualMachine = true;
        report.hypervisor = "VirtualBox";
        report.indicators = { "smbios: innotek GmbH, VirtualBox" };
        report.remoteSession = true;
        const auto json = virtualizationJson(report);
        QCOMPARE(json.at("hypervisor"), "VirtualBox");
        // Positions count from 0: the hypervisor follows isVirtualMachine, hypervisorFlag, vendor,
        // product and boardVendor, which makes it 5.
        QCOMPARE(std::distance(json.begin(), json.find("hypervisor")), 5);
        // Added after the first keys, so readers of the older answer find theirs where they were.
        QCOMPARE(json.at("remoteSession"), true);
        // After the hypervisor at 5 come the indicators at 6, so the session is last at 7. Without
        // a hypervisor it would be at 6.
        QCOMPARE(std::distance(json.begin(), json.find("remoteSession")), 7);
    }
};

// Runs the slots under a QCoreApplication, with no GUI. The class is declared in a .cpp file, so
// moc's output is included right after it.
QTEST_GUILESS_MAIN(Win32TablesTest)
#include "win32_tables_test.moc"
