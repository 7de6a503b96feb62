// The installer's file version, read from any bytes: the reader never asks for a byte outside
// the file, answers the same whether the file is read whole or through a reader that hands
// over as little as asked, and gives a version only with the VS_FIXEDFILEINFO signature in it.
//
// Input: the file's bytes.

#include "fuzz_support.h"
#include "services/update/pe_file_version.h"

#include <algorithm>
#include <cstring>

using namespace korvane;

namespace {

// Checks every request against the file and counts what is read.
class WatchedBytes final : public PeBytes {
public:
    WatchedBytes(const std::uint8_t* data, std::size_t size)
        : _data(data)
        , _size(size)
    {
    }
    [[nodiscard]] std::uint64_t size() const override { return _size; }
    bool read(std::uint64_t offset, std::byte* into, std::size_t length) override
    {
        FUZZ_CHECK(offset <= _size && length <= _size - offset);
        FUZZ_CHECK(length > 0);
        std::memcpy(into, _data + offset, length);
        read_ += length;
        return true;
    }
    std::uint64_t read_ = 0;

private:
    const std::uint8_t* _data;
    std::size_t _size;
};

const std::uint8_t kSignature[] = { 0xBD, 0x04, 0xEF, 0xFE };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    WatchedBytes watched(data, size);
    const PeVersionResult first = readPeFileVersion(watched);
    // However the file is shaped, the walk reads a bounded amount: headers, three directory
    // levels of at most 65535 + 65535 entries, one data entry and the head of the resource.
    FUZZ_CHECK(watched.read_ <= 64 + 24 + 65535 + 65535 * 40 + 3 * (16 + 131070 * 8) + 16 + 92);

    PeMemory memory(data, size);
    const PeVersionResult second = readPeFileVersion(memory);
    FUZZ_CHECK(first.version == second.version);
    FUZZ_CHECK(first.version || first.error == second.error);
    if (first.version) {
        FUZZ_CHECK(std::search(data, data + size, std::begin(kSignature), std::end(kSignature)) != data + size);
        FUZZ_CHECK(size >= 64 + 24 + 92);
    }
    return 0;
}
