#include "services/update/pe_file_version.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

namespace korvane {

namespace {

constexpr std::uint16_t kPe32 = 0x10b;
constexpr std::uint16_t kPe32Plus = 0x20b;
constexpr std::uint32_t kResourceDirectoryIndex = 2;
constexpr std::uint32_t kRtVersion = 16;
constexpr std::uint32_t kVsVersionInfoId = 1;
constexpr std::uint32_t kHighBit = 0x80000000u;
constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BDu;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kFixedInfoSize = 52;
// wLength, wValueLength, wType, L"VS_VERSION_INFO\0", padded to four bytes.
constexpr std::size_t kFixedInfoOffset = 40;
constexpr std::size_t kVersionHeadSize = kFixedInfoOffset + kFixedInfoSize;
constexpr char16_t kVersionKey[] = u"VS_VERSION_INFO";

std::uint16_t le16(std::span<const std::byte> bytes, std::size_t at)
{
    return std::uint16_t(std::uint16_t(bytes[at]) | std::uint16_t(bytes[at + 1]) << 8);
}

std::uint32_t le32(std::span<const std::byte> bytes, std::size_t at)
{
    return std::uint32_t(le16(bytes, at)) | std::uint32_t(le16(bytes, at + 2)) << 16;
}

struct Section {
    std::uint32_t virtualAddress = 0;
    std::uint32_t extent = 0; // the bytes of the section that are both in the file and mapped
    std::uint32_t fileOffset = 0;
};

// Thrown from deep in the walk, and handed to the caller as a plain value.
struct Refusal {
    PeVersionError error;
};

class Reader {
public:
    explicit Reader(PeBytes& bytes)
        : _bytes(bytes)
        , _size(bytes.size())
    {
    }

    // `length` bytes at `offset` of the file, or a refusal when any of them lies outside it.
    std::optional<std::vector<std::byte>> at(std::uint64_t offset, std::uint64_t length)
    {
        if (offset > _size || length > _size - offset)
            return std::nullopt;
        std::vector<std::byte> out(static_cast<std::size_t>(length));
        if (!out.empty() && !_bytes.read(offset, out.data(), out.size()))
            return std::nullopt;
        return out;
    }

    void setSections(std::vector<Section> sections) { _sections = std::move(sections); }

    // `length` bytes at the relative virtual address `rva`, all within one section's bytes.
    std::optional<std::vector<std::byte>> atRva(std::uint64_t rva, std::uint64_t length)
    {
        for (const Section& section : _sections) {
            if (rva < section.virtualAddress)
                continue;
            const std::uint64_t into = rva - section.virtualAddress;
            if (into >= section.extent || length > section.extent - into)
                continue;
            return at(std::uint64_t(section.fileOffset) + into, length);
        }
        return std::nullopt;
    }

private:
    PeBytes& _bytes;
    std::uint64_t _size;
    std::vector<Section> _sections;
};

struct DirectoryEntry {
    std::uint32_t name = 0;
    std::uint32_t target = 0;

    [[nodiscard]] bool namedById() const { return (name & kHighBit) == 0; }
    [[nodiscard]] bool leadsToDirectory() const { return (target & kHighBit) != 0; }
    [[nodiscard]] std::uint32_t targetOffset() const { return target & ~kHighBit; }
};

// The entries of the resource directory at `offset` from the resource section's start.
std::vector<DirectoryEntry> directoryAt(Reader& reader, std::uint64_t base, std::uint64_t offset)
{
    const auto head = reader.atRva(base + offset, 16);
    if (!head)
        throw Refusal { PeVersionError::Damaged };
    const std::uint64_t count = std::uint64_t(le16(*head, 12)) + le16(*head, 14);
    const auto table = reader.atRva(base + offset + 16, count * 8);
    if (!table)
        throw Refusal { PeVersionError::Damaged };
    std::vector<DirectoryEntry> entries;
    entries.reserve(std::size_t(count));
    for (std::size_t i = 0; i < count; ++i)
        entries.push_back({ le32(*table, i * 8), le32(*table, i * 8 + 4) });
    return entries;
}

// The subdirectory of the entry with the numeric identifier `id`; none when there is no such entry.
std::optional<std::uint32_t> subdirectoryById(const std::vector<DirectoryEntry>& entries, std::uint32_t id)
{
    const auto found = std::find_if(entries.begin(), entries.end(),
        [id](const DirectoryEntry& entry) { return entry.namedById() && entry.name == id; });
    if (found == entries.end())
        return std::nullopt;
    if (!found->leadsToDirectory())
        throw Refusal { PeVersionError::Damaged };
    return found->targetOffset();
}

FileVersion fixedFileVersion(Reader& reader, std::uint64_t dataRva, std::uint64_t dataSize)
{
    if (dataSize < kVersionHeadSize)
        throw Refusal { PeVersionError::BadVersion };
    const auto head = reader.atRva(dataRva, kVersionHeadSize);
    if (!head)
        throw Refusal { PeVersionError::Damaged };
    const std::uint16_t length = le16(*head, 0);
    const std::uint16_t valueLength = le16(*head, 2);
    if (length < kVersionHeadSize || length > dataSize || valueLength < kFixedInfoSize)
        throw Refusal { PeVersionError::BadVersion };
    // The key with its terminating zero.
    for (std::size_t i = 0; i < std::size(kVersionKey); ++i) {
        if (le16(*head, 6 + 2 * i) != std::uint16_t(kVersionKey[i]))
            throw Refusal { PeVersionError::BadVersion };
    }
    if (le32(*head, kFixedInfoOffset) != kFixedInfoSignature)
        throw Refusal { PeVersionError::BadVersion };
    const std::uint32_t high = le32(*head, kFixedInfoOffset + 8);
    const std::uint32_t low = le32(*head, kFixedInfoOffset + 12);
    return FileVersion { { std::uint16_t(high >> 16), std::uint16_t(high & 0xffff), std::uint16_t(low >> 16),
        std::uint16_t(low & 0xffff) } };
}

FileVersion readVersion(Reader& reader)
{
    const auto dos = reader.at(0, 64);
    if (!dos || le16(*dos, 0) != 0x5A4D) // "MZ"
        throw Refusal { PeVersionError::NotProgram };
    const std::uint64_t peHeader = le32(*dos, 0x3C);
    const auto coff = reader.at(peHeader, 24);
    if (!coff)
        throw Refusal { PeVersionError::NotProgram };
    if (le32(*coff, 0) != 0x00004550) // "PE\0\0"
        throw Refusal { PeVersionError::NotProgram };
    const std::uint16_t sectionCount = le16(*coff, 4 + 2);
    const std::uint16_t optionalSize = le16(*coff, 4 + 16);

    const std::uint64_t optionalAt = peHeader + 24;
    const auto optional = reader.at(optionalAt, optionalSize);
    if (!optional || optionalSize < 2)
        throw Refusal { PeVersionError::Damaged };
    std::size_t directoryCountAt = 0;
    switch (le16(*optional, 0)) {
    case kPe32:
        directoryCountAt = 92;
        break;
    case kPe32Plus:
        directoryCountAt = 108;
        break;
    default:
        throw Refusal { PeVersionError::NotProgram };
    }
    const std::size_t directoriesAt = directoryCountAt + 4;
    const std::size_t resourceEntryEnd = directoriesAt + (kResourceDirectoryIndex + 1) * 8;
    if (optional->size() < directoriesAt)
        throw Refusal { PeVersionError::Damaged };
    // A program may list fewer directories than the resource one; it then has no resources.
    if (le32(*optional, directoryCountAt) <= kResourceDirectoryIndex || optional->size() < resourceEntryEnd)
        throw Refusal { PeVersionError::NoVersion };
    const std::uint32_t resourceRva = le32(*optional, directoriesAt + kResourceDirectoryIndex * 8);
    const std::uint32_t resourceSize = le32(*optional, directoriesAt + kResourceDirectoryIndex * 8 + 4);
    if (resourceRva == 0 || resourceSize == 0)
        throw Refusal { PeVersionError::NoVersion };

    const auto table = reader.at(optionalAt + optionalSize, std::uint64_t(sectionCount) * kSectionHeaderSize);
    if (!table)
        throw Refusal { PeVersionError::Damaged };
    std::vector<Section> sections;
    sections.reserve(sectionCount);
    for (std::size_t i = 0; i < sectionCount; ++i) {
        const std::size_t at = i * kSectionHeaderSize;
        const std::uint32_t virtualSize = le32(*table, at + 8);
        const std::uint32_t rawSize = le32(*table, at + 16);
        // Past its virtual size a section's file bytes are not part of the program's image.
        const std::uint32_t extent = virtualSize == 0 ? rawSize : std::min(virtualSize, rawSize);
        sections.push_back({ le32(*table, at + 12), extent, le32(*table, at + 20) });
    }
    reader.setSections(std::move(sections));

    // Three levels: type, then name, then language.
    const auto types = directoryAt(reader, resourceRva, 0);
    const auto names = subdirectoryById(types, kRtVersion);
    if (!names)
        throw Refusal { PeVersionError::NoVersion };
    const auto languages = subdirectoryById(directoryAt(reader, resourceRva, *names), kVsVersionInfoId);
    if (!languages)
        throw Refusal { PeVersionError::NoVersion };
    const auto entries = directoryAt(reader, resourceRva, *languages);
    if (entries.empty())
        throw Refusal { PeVersionError::NoVersion };
    // Every language of a program carries the same fixed information; the first one serves.
    if (entries.front().leadsToDirectory())
        throw Refusal { PeVersionError::Damaged };
    const auto data = reader.atRva(std::uint64_t(resourceRva) + entries.front().targetOffset(), 16);
    if (!data)
        throw Refusal { PeVersionError::Damaged };
    return fixedFileVersion(reader, le32(*data, 0), le32(*data, 4));
}

} // namespace

std::string FileVersion::text() const
{
    return std::to_string(parts[0]) + '.' + std::to_string(parts[1]) + '.' + std::to_string(parts[2]) + '.'
        + std::to_string(parts[3]);
}

bool PeMemory::read(std::uint64_t offset, std::byte* into, std::size_t length)
{
    if (offset > _size || length > _size - offset)
        return false;
    if (length > 0)
        std::memcpy(into, _bytes + offset, length);
    return true;
}

PeVersionResult readPeFileVersion(PeBytes& bytes)
{
    Reader reader(bytes);
    try {
        return { readVersion(reader), PeVersionError::NotProgram };
    } catch (const Refusal& refusal) {
        return { std::nullopt, refusal.error };
    }
}

} // namespace korvane
