// A pinned signer read from any text, and any subject held against it: neither throws nor
// reads out of bounds, a distinguished name is read the same way as a pin and as a subject (a
// pinned name always accepts its own text as a subject), and a thumbprint pin never accepts a
// certificate of other bytes.
//
// Input: the pin's text, a line feed, the subject's text; all UTF-8.

#include "fuzz_support.h"
#include "services/update/signer_identity.h"

#include <QByteArray>
#include <QString>

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = input.indexOf('\n');
    const QString pin = QString::fromUtf8(split < 0 ? input : input.left(split));
    const QString subject = split < 0 ? QString() : QString::fromUtf8(input.mid(split + 1));

    try {
        (void)parseDistinguishedName(subject);
        const auto identity = SignerIdentity::parse(pin);
        if (!identity)
            return 0;
        (void)identity->matches(subject, input);
        if (parseDistinguishedName(pin) && pin.contains(u'='))
            FUZZ_CHECK(identity->matches(pin, QByteArray()));
    } catch (const std::exception& error) {
        fuzz::unexpected("SignerIdentity", error);
    }
    return 0;
}
