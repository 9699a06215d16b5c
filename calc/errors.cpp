/*
 * Picks an error message's ending by its last byte.
 */
#include "calc/errors.h"

namespace orvikal {

std::string ErrorBoxText(const std::string& message)
{
    // Unsigned, or bytes from 0x80 could compare as negative.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > 0x2E) {
        return message + ".";
    }
    return message;
}

}  // namespace orvikal
