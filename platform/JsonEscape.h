#pragma once

/// The escapes of JSON, which the writer of values and the writer of stored documents' bytes share.
namespace json {

/// Writes `byte` at `at`, escaped where JSON needs it (a quote, a backslash, a control character), and any other byte,
/// those of UTF-8 included, as it is. Gives the place after it: at most six bytes are written ("\u001f").
inline char* putCharacter(char* at, unsigned char byte)
{
    static constexpr char kHex[] = "0123456789abcdef";
    if (byte >= 0x20 && byte != '"' && byte != '\\') {
        *at++ = char(byte);
        return at;
    }
    *at++ = '\\';
    switch (byte) {
    case '"':
    case '\\':
        *at++ = char(byte);
        break;
    case '\b':
        *at++ = 'b';
        break;
    case '\f':
        *at++ = 'f';
        break;
    case '\n':
        *at++ = 'n';
        break;
    case '\r':
        *at++ = 'r';
        break;
    case '\t':
        *at++ = 't';
        break;
    default:
        *at++ = 'u';
        *at++ = '0';
        *at++ = '0';
        *at++ = kHex[byte >> 4];
        *at++ = kHex[byte & 0xf];
    }
    return at;
}

} // namespace json
