// The exception family shared by the conversion core and the windows.
// Every error meant for the user derives from Exception; the application's
// error display shows its Message().
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message), message_(message) {}
    // The whole text, also past a NUL byte, where what() would end it.
    std::string Message() const { return message_; }

private:
    std::string message_;
};

// A text that does not read as the number it should be.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};
