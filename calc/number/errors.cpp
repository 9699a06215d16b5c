/*
 * Recovers the handled exception's text by rethrowing it, and punctuates messages for display.
 */
#include "calc/number/errors.h"

#include <exception>

namespace orvikal {

std::string ErrorBoxText(const std::string& message)
{
    // Where char is signed, bytes from 0x80 up would compare negative without the cast.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > 0x2E) {
        return message + ".";
    }
    return message;
}

std::string MessageOfCurrentException()
{
    try {
        // With no exception being handled, this calls std::terminate.
        throw;
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return {};
    }
}

}  // namespace orvikal
