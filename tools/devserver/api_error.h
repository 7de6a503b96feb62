#pragma once

#include <stdexcept>
#include <string>

namespace korvane::devserver {

// A refusal that the client shows: the HTTP status and the French text of the "error" field.
class ApiError : public std::runtime_error {
public:
    ApiError(int status, const std::string& message)
        : std::runtime_error(message)
        , _status(status)
    {
    }
    int status() const { return _status; }

private:
    int _status;
};

} // namespace korvane::devserver
