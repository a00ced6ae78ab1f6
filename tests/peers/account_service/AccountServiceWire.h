#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace peers {

// The account service's side of its exchanges, written from the documented
// forms and not from the launcher's code, so a mistake cannot cancel out.

// Percent-encodes every byte but ASCII letters and digits.
std::string AccountEncode(std::string_view text);
// Decodes %XX pairs (either case) and '+' as a blank, as a web server reads
// a query; a bad pair is kept as it stands.
std::string AccountDecode(std::string_view text);

// "a=1&b=x%20y" → {a: "1", b: "x y"}; a repeated key keeps its first value.
std::map<std::string, std::string> ParseQuery(std::string_view query);

// One "key=value" item of a reply, the value encoded.
std::string ReplyItem(std::string_view key, std::string_view value);
// "result=success" followed by '|' and the items joined by '|' (none: nothing more).
std::string SuccessBody(const std::vector<std::string>& items);
std::string FailureBody(std::string_view message);
// The reply page around a body: "##START##" CR LF body CR LF "##END##".
std::string ReplyPage(std::string_view body);

}  // namespace peers
