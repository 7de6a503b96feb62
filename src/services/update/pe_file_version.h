#pragma once

// The file version a Windows program states about itself, read from its own bytes. Standard C++
// only: it builds for every system the client, its fuzzer and its Windows test run on.

// No <span> or <compare> here: through <concepts> they stop Qt's moc, which reads the headers
// of every file with a Q_OBJECT class.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace korvane {

// Four numbers, most significant first, as VS_FIXEDFILEINFO holds them.
struct FileVersion {
    std::array<std::uint16_t, 4> parts {};

    bool operator==(const FileVersion&) const = default;
    bool operator<(const FileVersion& other) const { return parts < other.parts; }
    bool operator>(const FileVersion& other) const { return other < *this; }
    bool operator<=(const FileVersion& other) const { return !(other < *this); }
    bool operator>=(const FileVersion& other) const { return !(*this < other); }
    // "1.2.3.4"
    [[nodiscard]] std::string text() const;
};

// Why no version was read.
enum class PeVersionError {
    NotProgram, // no DOS header, no PE signature, or an optional header of no known kind
    Damaged, // a header, table or directory points outside the file or is inconsistent
    NoVersion, // a well-formed program without a version resource
    BadVersion, // a version resource that does not hold a VS_FIXEDFILEINFO
};

struct PeVersionResult {
    std::optional<FileVersion> version;
    PeVersionError error = PeVersionError::NotProgram; // meaningful only without a version
};

// The file's bytes, read piece by piece so that a large installer is never held whole.
class PeBytes {
public:
    virtual ~PeBytes() = default;
    [[nodiscard]] virtual std::uint64_t size() const = 0;
    // Fills the `length` bytes at `into` from `offset`; false when the bytes cannot be read.
    // Only ever asked for ranges that lie within size().
    virtual bool read(std::uint64_t offset, std::byte* into, std::size_t length) = 0;
};

// A file already in memory.
class PeMemory final : public PeBytes {
public:
    PeMemory(const void* bytes, std::size_t size)
        : _bytes(static_cast<const std::byte*>(bytes))
        , _size(size)
    {
    }
    [[nodiscard]] std::uint64_t size() const override { return _size; }
    bool read(std::uint64_t offset, std::byte* into, std::size_t length) override;

private:
    const std::byte* _bytes;
    std::size_t _size;
};

// The file version (dwFileVersionMS and dwFileVersionLS) of the program's VS_VERSION_INFO
// resource: DOS header, PE header, section table, resource directory, RT_VERSION, then
// VS_FIXEDFILEINFO. Every offset and length is checked against the file before it is read, and
// the walk reads a bounded number of bytes whatever the file claims.
PeVersionResult readPeFileVersion(PeBytes& bytes);

} // namespace korvane
