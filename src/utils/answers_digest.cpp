#include "utils/answers_digest.h"

#include <QCryptographicHash>

#include <algorithm>
#include <vector>

namespace korvane {

namespace {

void appendString(std::string& out, const std::string& text)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (byte < 0x20) {
                out += "\\u00";
                out += hex[byte >> 4];
                out += hex[byte & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void append(std::string& out, const Json& value)
{
    switch (value.type()) {
    case Json::value_t::object: {
        std::vector<const std::string*> keys;
        keys.reserve(value.size());
        for (auto entry = value.begin(); entry != value.end(); ++entry)
            keys.push_back(&entry.key());
        // std::string compares its bytes unsigned: for UTF-8 that is the order of the code points.
        std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
        out += '{';
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (i > 0)
                out += ',';
            appendString(out, *keys[i]);
            out += ':';
            append(out, value.at(*keys[i]));
        }
        out += '}';
        return;
    }
    case Json::value_t::array:
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i > 0)
                out += ',';
            append(out, value[i]);
        }
        out += ']';
        return;
    case Json::value_t::string:
        // Checks the UTF-8 as dump() would, then writes it our own way.
        static_cast<void>(value.dump(-1, ' ', false, Json::error_handler_t::strict));
        appendString(out, value.get_ref<const std::string&>());
        return;
    case Json::value_t::number_float: {
        const double number = value.get<double>();
        // An integral value is written as an integer, as JSON.stringify does.
        if (number == static_cast<double>(static_cast<long long>(number)) && number > -9.0e15 && number < 9.0e15) {
            out += std::to_string(static_cast<long long>(number));
            return;
        }
        out += value.dump();
        return;
    }
    default: // null, booleans, integers: one form each
        out += value.dump();
    }
}

} // namespace

std::string canonicalJson(const Json& value)
{
    std::string out;
    append(out, value);
    return out;
}

std::string answersDigest(const Json& answers)
{
    const std::string text = canonicalJson(answers.is_object() ? answers : Json::object());
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256).toHex().toStdString();
}

std::optional<HandInReceipt> readHandInReceipt(const Json& response)
{
    if (!response.is_object())
        return std::nullopt;
    const auto found = response.find("receipt");
    if (found == response.end() || !found->is_object())
        return std::nullopt;
    const auto count = found->find("answers");
    const auto digest = found->find("digest");
    if (count == found->end() || !count->is_number_integer() || digest == found->end() || !digest->is_string())
        return std::nullopt;
    return HandInReceipt { count->get<long long>(), digest->get<std::string>() };
}

Json handInReceiptFor(const Json& storedAnswers)
{
    const Json answers = storedAnswers.is_object() ? storedAnswers : Json::object();
    return Json { { "answers", answers.size() }, { "digest", answersDigest(answers) } };
}

bool receiptHolds(const HandInReceipt& receipt, const Json& sent)
{
    const auto sentCount = static_cast<long long>(sent.is_object() ? sent.size() : 0);
    std::string digest = receipt.digest;
    std::transform(digest.begin(), digest.end(), digest.begin(), [](unsigned char c) { return std::tolower(c); });
    return receipt.answers >= sentCount && digest == answersDigest(sent);
}

} // namespace korvane
