// The characters of "%lf" as the list lines are read: its white space and
// its digits, whatever the locale thinks.
#pragma once

namespace orvikal {

// Blank, tab, LF, VT, FF and CR. Bytes of 128 and above are never white
// space.
constexpr bool IsScanSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool IsSign(char c)
{
    return c == '+' || c == '-';
}

constexpr bool IsExponentLetter(char c)
{
    return c == 'e' || c == 'E';
}

}  // namespace orvikal
