#include "application.h"

std::string ErrorBoxText(const std::string& message) {
    // Codes up to '.' (controls, blank, "!" to "-", the full stop) end a
    // sentence well enough; anything above gets the full stop.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
    return message;
}
