/*
 * Turns text into and out of the forms the account service exchanges. A query is split by
 * ParseQuery and its pieces go through AccountDecode; a reply is built as items joined by '|' and
 * wrapped in a marked HTML page. Values and messages pass through AccountEncode before they are
 * joined, so a '|', '=' or line break inside one cannot be taken for structure. Keys and finished
 * items are written as given.
 */
#include "tests/peers/account_service/AccountServiceWire.h"

namespace peers {
namespace {

// Gives -1 for anything but a hex digit, which lets AccountDecode test both characters of a pair
// before it converts them.
int Hex(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::string AccountEncode(std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that bytes from 0x80 up index kDigits within its range: 0xE9 gives 14 and 9,
    // hence "%E9".
    for (unsigned char c : text) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kDigits[c / 16];
            out += kDigits[c % 16];
        }
    }
    return out;
}

std::string AccountDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && Hex(text[i + 1]) >= 0 && Hex(text[i + 2]) >= 0) {
            // "%2B" gives 2 * 16 + 11 = 43, a '+'. It goes straight to the output and is not read
            // again, so it does not become a blank.
            out += static_cast<char>(Hex(text[i + 1]) * 16 + Hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::map<std::string, std::string> ParseQuery(std::string_view query) {
    std::map<std::string, std::string> values;
    std::size_t start = 0;
    // At the last item end is query.size(), so start becomes size + 1 and the loop stops. An empty
    // query makes one pass with an empty item, which is skipped.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string_view::npos) {
            end = query.size();
        }
        const std::string_view item = query.substr(start, end - start);
        const std::size_t equals = item.find('=');
        if (!item.empty()) {
            // Split first and decoded afterwards, so "%26" and "%3D" stay part of a key or value.
            // Without '=', equals is npos and the whole item is the key.
            const std::string key = AccountDecode(item.substr(0, equals));
            const std::string value =
                equals == std::string_view::npos ? std::string() : AccountDecode(item.substr(equals + 1));
            values.emplace(key, value);
        }
        start = end + 1;
    }
    return values;
}

std::string ReplyItem(std::string_view key, std::string_view value) {
    return std::string(key) + "=" + AccountEncode(value);
}

std::string SuccessBody(const std::vector<std::string>& items) {
    std::string body = "result=success";
    for (const std::string& item : items) {
        body += '|';
        body += item;
    }
    return body;
}

std::string FailureBody(std::string_view message) {
    return "result=failure|msg=" + AccountEncode(message);
}

std::string ReplyPage(std::string_view body) {
    std::string page = "<html><head><title>Orvandel</title></head><body>\r\n";
    page += "##START##\r\n";
    page += body;
    page += "\r\n##END##\r\n";
    page += "</body></html>\r\n";
    return page;
}

}  // namespace peers
