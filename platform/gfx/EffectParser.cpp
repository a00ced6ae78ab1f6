/*
 * Turns the text of an effect file into an EffectSource in two stages. TokenizeEffect cuts the
 * text into tokens closed by an End token, and Parser then walks them once by recursive descent,
 * appending structs, parameters, functions and techniques to the output. Names are resolved
 * against what has been appended so far, so a struct, a sampler's texture, a state's parameter or
 * a shader function must stand above its use. Function bodies are not parsed but kept as tokens,
 * which ReachableFunctions scans for names of other functions. The first failure ends the parse
 * with a message that carries file, line and column, and ParseEffect then empties the output.
 */
#include "platform/gfx/EffectParser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/gfx/EffectStateNames.h"

namespace platform {

namespace {

// Explicit ASCII ranges keep the result independent of the locale. Bytes above 127 match nothing
// here, so outside comments and strings they end as "unexpected character".
bool IsIdentStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsIdentChar(char c) {
    return IsIdentStart(c) || IsDigit(c);
}

// Two-character operators; everything else is one character.
constexpr const char* kPairs[] = {"==", "!=", "<=", ">=", "&&", "||", "++", "--", "+=", "-=", "*=", "/="};
// Tried only after kPairs. A character found in neither list is an error, which is how '#' gets to
// its own message.
constexpr std::string_view kSingles = "{}()[];,:.=<>+-*/!?&|%~^";

// Nesting of braces, brackets and parentheses a file may use.
constexpr std::int32_t kMaxDepth = 64;
// Limits identifiers, not strings: a name of 255 characters passes, one of 256 fails.
constexpr std::size_t kMaxNameLength = 255;

}  // namespace

// Appends to `tokens` without clearing it, so the caller passes an empty vector. `line` and
// `column` follow the read position and move past a token only once it is accepted; on failure
// they therefore still name the start of the offending token or comment. Columns count bytes, and
// a tab counts as one.
bool TokenizeEffect(std::string_view text, std::vector<EffectToken>& tokens, std::int32_t& line,
                    std::int32_t& column, std::string& message) {
    line = 1;
    column = 1;
    std::size_t i = 0;
    // The only place that moves `i`, which keeps line and column in step with it. Skipping
    // characters any other way would shift the positions of all later messages.
    const auto advance = [&](std::size_t count) {
        for (std::size_t k = 0; k < count && i < text.size(); ++k, ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
            advance(1);
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') {
                advance(1);
            }
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos) {
                message = "unterminated comment";
                return false;
            }
            advance(end + 2 - i);
            continue;
        }
        // Tested after blanks and comments are skipped, so they do not count towards the limit.
        // The End token is pushed without this test, so the vector may hold one more than the
        // limit.
        if (tokens.size() >= kEffectMaxTokens) {
            message = "too many tokens";
            return false;
        }
        EffectToken token;
        token.line = line;
        token.column = column;
        // Zero means that no branch has matched yet; the punctuation branch uses this to see
        // whether a pair was found.
        std::size_t length = 0;
        if (IsIdentStart(c)) {
            token.kind = EffectTokenKind::Identifier;
            while (i + length < text.size() && IsIdentChar(text[i + length])) {
                ++length;
            }
            if (length > kMaxNameLength) {
                message = "name too long";
                return false;
            }
        } else if (IsDigit(c) || (c == '.' && i + 1 < text.size() && IsDigit(text[i + 1]))) {
            // A dot starts a number only when a digit follows, so ".5" is one token while "v.x"
            // becomes three. A sign is never part of the token; Parser::Number reads it
            // separately.
            token.kind = EffectTokenKind::Number;
            if (c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
                // Hex numbers take no suffix, since a trailing 'f' is itself a digit: "0x1f" is
                // 31.
                length = 2;
                while (i + length < text.size() &&
                       std::isxdigit(static_cast<unsigned char>(text[i + length]))) {
                    ++length;
                }
            } else {
                while (i + length < text.size() && (IsDigit(text[i + length]) || text[i + length] == '.')) {
                    ++length;
                }
                if (i + length < text.size() && (text[i + length] == 'e' || text[i + length] == 'E')) {
                    // `k` looks ahead so that the exponent is taken only if a digit follows. For
                    // "1e+5", length is 1 at the 'e', k goes to 2 and past the sign to 3, finds
                    // the '5', and the token ends with length 4. For "2em" the number stays "2"
                    // and "em" becomes a name.
                    std::size_t k = length + 1;
                    if (i + k < text.size() && (text[i + k] == '+' || text[i + k] == '-')) {
                        ++k;
                    }
                    if (i + k < text.size() && IsDigit(text[i + k])) {
                        length = k;
                        while (i + length < text.size() && IsDigit(text[i + length])) {
                            ++length;
                        }
                    }
                }
                // The suffix stays in the token text. That does no harm later, because strtod
                // stops at the first character it cannot use.
                if (i + length < text.size() &&
                    (text[i + length] == 'f' || text[i + length] == 'F' || text[i + length] == 'h')) {
                    ++length;
                }
            }
            if (length > 64) {
                message = "number too long";
                return false;
            }
        } else if (c == '"') {
            token.kind = EffectTokenKind::String;
            length = 1;
            // There are no escape sequences: a backslash is an ordinary character, the next quote
            // ends the string, and a string cannot run over a line end.
            while (i + length < text.size() && text[i + length] != '"' && text[i + length] != '\n') {
                ++length;
            }
            if (i + length >= text.size() || text[i + length] != '"') {
                message = "unterminated string";
                return false;
            }
            // Counts the closing quote, so "abc" has length 5 and the text below is the 3
            // characters after the opening quote. The branch pushes its own token because the
            // common code at the end of the loop would keep the quotes.
            ++length;
            token.text = std::string(text.substr(i + 1, length - 2));
            tokens.push_back(std::move(token));
            advance(length);
            continue;
        } else {
            token.kind = EffectTokenKind::Punct;
            // Pairs come first, otherwise "<=" would split into "<" and "=". At the last character
            // substr returns a single character, which equals no pair, so nothing is read past the
            // end.
            for (const char* pair : kPairs) {
                if (text.substr(i, 2) == pair) {
                    length = 2;
                    break;
                }
            }
            if (length == 0) {
                if (kSingles.find(c) == std::string_view::npos) {
                    message = c == '#' ? "preprocessor directives are not supported" : "unexpected character";
                    return false;
                }
                length = 1;
            }
        }
        token.text = std::string(text.substr(i, length));
        tokens.push_back(std::move(token));
        advance(length);
    }
    EffectToken end;
    end.kind = EffectTokenKind::End;
    end.line = line;
    end.column = column;
    tokens.push_back(std::move(end));
    return true;
}

// Tries the fixed object names first, then the numeric prefixes, then the structs of `source`.
// `type` is reset at the start and may be partly filled when the result is false, so use it only
// after true.
bool LookUpEffectType(const std::string& name, const EffectSource& source, EffectType& type) {
    type = EffectType{};
    struct Simple {
        const char* name;
        D3DXPARAMETER_CLASS cls;
        D3DXPARAMETER_TYPE type;
    };
    static constexpr Simple kSimple[] = {
        {"void", D3DXPC_OBJECT, D3DXPT_VOID},
        {"string", D3DXPC_OBJECT, D3DXPT_STRING},
        {"texture", D3DXPC_OBJECT, D3DXPT_TEXTURE},
        {"Texture", D3DXPC_OBJECT, D3DXPT_TEXTURE},
        {"texture2D", D3DXPC_OBJECT, D3DXPT_TEXTURE2D},
        {"textureCUBE", D3DXPC_OBJECT, D3DXPT_TEXTURECUBE},
        {"sampler", D3DXPC_OBJECT, D3DXPT_SAMPLER},
        {"sampler2D", D3DXPC_OBJECT, D3DXPT_SAMPLER2D},
        {"samplerCUBE", D3DXPC_OBJECT, D3DXPT_SAMPLERCUBE},
    };
    for (const Simple& simple : kSimple) {
        if (name == simple.name) {
            type.cls = simple.cls;
            type.type = simple.type;
            return true;
        }
    }
    std::string_view rest;
    // rfind with position 0 compares at the start only, which makes it a prefix test. What follows
    // the prefix, held in `rest`, gives the shape: nothing, one digit, or digit-x-digit.
    if (name.rfind("float", 0) == 0) {
        type.type = D3DXPT_FLOAT;
        rest = std::string_view(name).substr(5);
    } else if (name.rfind("half", 0) == 0) {
        // half is treated as float from here on; the difference is not recorded.
        type.type = D3DXPT_FLOAT;
        rest = std::string_view(name).substr(4);
    } else if (name.rfind("int", 0) == 0) {
        type.type = D3DXPT_INT;
        rest = std::string_view(name).substr(3);
    } else if (name.rfind("bool", 0) == 0) {
        type.type = D3DXPT_BOOL;
        rest = std::string_view(name).substr(4);
    } else {
        // Only structs already appended are found, so a struct cannot have a member of its own
        // type.
        if (const EffectStruct* found = source.FindStruct(name)) {
            type.cls = D3DXPC_STRUCT;
            type.structName = found->name;
            return true;
        }
        return false;
    }
    const auto digit = [](char c) { return c >= '1' && c <= '4'; };
    if (rest.empty()) {
        type.cls = D3DXPC_SCALAR;
        return true;
    }
    // "float3" leaves rest = "3" and gives a vector of 3 columns. "float1" is a vector of one
    // column, not a scalar.
    if (rest.size() == 1 && digit(rest[0])) {
        type.cls = D3DXPC_VECTOR;
        type.columns = static_cast<std::uint32_t>(rest[0] - '0');
        return true;
    }
    // "float4x3" leaves rest = "4x3": 4 rows and 3 columns. Column order is the default;
    // Parser::TypeName changes the class when row_major was written.
    if (rest.size() == 3 && digit(rest[0]) && rest[1] == 'x' && digit(rest[2])) {
        type.cls = D3DXPC_MATRIX_COLUMNS;
        type.rows = static_cast<std::uint32_t>(rest[0] - '0');
        type.columns = static_cast<std::uint32_t>(rest[2] - '0');
        return true;
    }
    return false;
}

// Linear search by exact name, null when absent. The pointer leads into the vector, so it must not
// be kept across an append to `parameters`. The two finders below work the same way on their own
// vectors.
const EffectParameter* EffectSource::FindParameter(const std::string& name) const {
    for (const EffectParameter& parameter : parameters) {
        if (parameter.name == name) {
            return &parameter;
        }
    }
    return nullptr;
}

const EffectStruct* EffectSource::FindStruct(const std::string& name) const {
    for (const EffectStruct& found : structs) {
        if (found.name == name) {
            return &found;
        }
    }
    return nullptr;
}

const EffectFunction* EffectSource::FindFunction(const std::string& name) const {
    for (const EffectFunction& function : functions) {
        if (function.name == name) {
            return &function;
        }
    }
    return nullptr;
}

// Collects `entry` and every function its body leads to, using a work list. The test is by name
// only: an identifier in a body that equals a function's name counts, even where it names
// something else, so the result can hold more than is really called. An unknown entry gives an
// empty list.
std::vector<const EffectFunction*> EffectSource::ReachableFunctions(const std::string& entry) const {
    std::set<std::string> seen;
    std::vector<std::string> pending{entry};
    while (!pending.empty()) {
        const std::string name = pending.back();
        pending.pop_back();
        // A name may be queued many times but is expanded once, which also makes functions that
        // refer to each other terminate.
        if (!seen.insert(name).second) {
            continue;
        }
        if (const EffectFunction* function = FindFunction(name)) {
            for (const EffectToken& token : function->body) {
                if (token.kind == EffectTokenKind::Identifier && FindFunction(token.text) != nullptr) {
                    pending.push_back(token.text);
                }
            }
        }
    }
    std::vector<const EffectFunction*> out;
    // A second pass restores file order, whatever order the work list found. If main uses B and B
    // uses A, and the file defines A, B, main, the result is A, B, main, with helpers ahead of
    // their users as in the source.
    for (const EffectFunction& function : functions) {
        if (seen.count(function.name)) {
            out.push_back(&function);
        }
    }
    return out;
}

namespace {

// One pass over the tokens, with a method for each grammar rule. A rule returns false once a
// message has been recorded through Fail, and callers just pass the false on without undoing
// anything; ParseEffect throws the partial result away. The file name and the output are only
// referenced, so both must outlive the parser.
class Parser {
public:
    Parser(std::vector<EffectToken> tokens, std::string_view fileName, EffectSource& out)
        : tokens_(std::move(tokens)), fileName_(fileName), out_(out) {}

    // Each successful TopLevel consumes at least one token, so the loop ends. A file that parses
    // but declares no technique is still refused.
    bool Run(std::string& error) {
        while (!AtEnd()) {
            if (!TopLevel()) {
                error = error_;
                return false;
            }
        }
        if (out_.techniques.empty()) {
            Fail(Peek(), "no technique");
            error = error_;
            return false;
        }
        return true;
    }

private:
    // Looking past the end yields the End token, so callers need no bounds checks; this needs a
    // non-empty vector. tokens_ is not changed after construction, so references returned here
    // stay valid after Next, and the rules hold on to them for error positions.
    const EffectToken& Peek(std::size_t ahead = 0) const {
        return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)];
    }
    bool AtEnd() const { return Peek().kind == EffectTokenKind::End; }
    // Returns the current token and steps on, except at the last one. End can thus be read
    // repeatedly, and loops need their own test for it.
    const EffectToken& Next() {
        const EffectToken& token = Peek();
        if (pos_ + 1 < tokens_.size()) {
            ++pos_;
        }
        return token;
    }
    // Strings are excluded because their text is stored without quotes: the string "}" would
    // otherwise pass for a closing brace.
    bool Is(std::string_view text) const {
        return Peek().kind != EffectTokenKind::String && Peek().kind != EffectTokenKind::End &&
               Peek().text == text;
    }
    bool Accept(std::string_view text) {
        if (Is(text)) {
            Next();
            return true;
        }
        return false;
    }
    // Keeps only the first message, so a later and more general failure cannot hide the cause. The
    // result is always false, which lets rules write `return Fail(...)`.
    bool Fail(const EffectToken& at, const std::string& message) {
        if (error_.empty()) {
            error_ = std::string(fileName_) + "(" + std::to_string(at.line) + "," +
                     std::to_string(at.column) + "): " + message;
        }
        return false;
    }
    bool Expect(std::string_view text) {
        if (Accept(text)) {
            return true;
        }
        return Fail(Peek(), "expected '" + std::string(text) + "' before '" + Describe(Peek()) + "'");
    }
    static std::string Describe(const EffectToken& token) {
        return token.kind == EffectTokenKind::End ? "end of file" : token.text;
    }
    // No words are reserved: any identifier token will do, including "pass" or "float".
    bool Identifier(std::string& name) {
        if (Peek().kind != EffectTokenKind::Identifier) {
            return Fail(Peek(), "expected a name before '" + Describe(Peek()) + "'");
        }
        name = Next().text;
        return true;
    }

    // The first token picks the rule. Parameters and functions share Declaration because they look
    // alike until the token after the name. A lone semicolon is accepted, so one may follow a
    // function body.
    bool TopLevel() {
        if (Is(";")) {
            Next();
            return true;
        }
        if (Is("struct")) {
            return Struct();
        }
        if (Is("technique") || Is("technique9")) {
            return Technique();
        }
        return Declaration();
    }

    // The struct is appended only after its closing brace, so its members can use earlier structs
    // but not itself.
    bool Struct() {
        Next();
        EffectStruct result;
        if (!Identifier(result.name) || !Expect("{")) {
            return false;
        }
        if (out_.FindStruct(result.name) != nullptr) {
            return Fail(Peek(), "struct '" + result.name + "' redefined");
        }
        while (!Accept("}")) {
            if (AtEnd()) {
                return Fail(Peek(), "unexpected end of file in struct");
            }
            EffectVariable member;
            // False refuses in, out, inout and uniform, which belong to function parameters.
            if (!Variable(member, false) || !Expect(";")) {
                return false;
            }
            result.members.push_back(std::move(member));
        }
        out_.structs.push_back(std::move(result));
        return Expect(";");
    }

    // row_major matters for matrices alone and is dropped for other types; column_major only
    // spells out the default. `row_major float4x4` comes out as D3DXPC_MATRIX_ROWS.
    bool TypeName(EffectType& type) {
        bool rowMajor = false;
        if (Accept("row_major")) {
            rowMajor = true;
        } else {
            Accept("column_major");
        }
        // Taken before Identifier moves on, so that the message points at the type name and not at
        // the token behind it.
        const EffectToken& at = Peek();
        std::string name;
        if (!Identifier(name)) {
            return false;
        }
        if (!LookUpEffectType(name, out_, type)) {
            return Fail(at, "unknown type '" + name + "'");
        }
        if (rowMajor && type.cls == D3DXPC_MATRIX_COLUMNS) {
            type.cls = D3DXPC_MATRIX_ROWS;
        }
        return true;
    }

    // Without brackets `elements` is 0, which marks a value that is not an array; "[1]" gives 1
    // and is an array. CheckStateParameter depends on that difference. The size must be a literal
    // number, not a name.
    bool ArraySize(std::uint32_t& elements) {
        elements = 0;
        if (!Accept("[")) {
            return true;
        }
        const EffectToken& at = Peek();
        if (at.kind != EffectTokenKind::Number) {
            return Fail(at, "expected an array size");
        }
        // Base 0 also accepts hex and octal, so "[0x10]" means 16. A number too large for long
        // comes back as its maximum and fails the range test.
        const long value = std::strtol(Next().text.c_str(), nullptr, 0);
        if (value < 1 || value > static_cast<long>(kEffectMaxArrayElements)) {
            return Fail(at, "array size out of range");
        }
        elements = static_cast<std::uint32_t>(value);
        return Expect("]");
    }

    // Without a colon this succeeds and leaves `semantic` as it was.
    bool Semantic(std::string& semantic) {
        if (!Accept(":")) {
            return true;
        }
        return Identifier(semantic);
    }

    // A struct member or a function parameter: [qualifier] type name [array] [: semantic].
    bool Variable(EffectVariable& variable, bool allowQualifier) {
        // At most one qualifier is taken, and it is kept in the variable.
        if (allowQualifier) {
            for (const char* qualifier : {"in", "out", "inout", "uniform"}) {
                if (Accept(qualifier)) {
                    variable.qualifier = qualifier;
                    break;
                }
            }
        }
        // An interpolation modifier is accepted and forgotten. The || chain stops at the first
        // match, so at most one is read.
        Accept("linear") || Accept("centroid") || Accept("nointerpolation");
        return TypeName(variable.type) && Identifier(variable.name) && ArraySize(variable.elements) &&
               Semantic(variable.semantic);
    }

    bool Declaration() {
        // Storage words may come in any number and order, and none is recorded: a `static const`
        // value becomes a parameter like any other.
        while (Accept("static") || Accept("uniform") || Accept("extern") || Accept("shared") ||
               Accept("const") || Accept("volatile")) {
        }
        const std::int32_t line = Peek().line;
        EffectType type;
        if (!TypeName(type)) {
            return false;
        }
        std::string name;
        if (!Identifier(name)) {
            return false;
        }
        // Only here do the two forms part: "float4 Tint(" starts a function, everything else is a
        // parameter. Function expects to be called at the parenthesis.
        if (Is("(")) {
            return Function(type, name);
        }
        EffectParameter parameter;
        parameter.type = type;
        parameter.name = name;
        parameter.line = line;
        // Initialiser counts on this test: once strings, samplers and textures are dealt with,
        // only numeric types remain.
        if (type.type == D3DXPT_VOID || type.cls == D3DXPC_STRUCT) {
            return Fail(Peek(), "parameter '" + name + "' of a type effects cannot hold");
        }
        if (out_.FindParameter(name) != nullptr) {
            return Fail(Peek(), "parameter '" + name + "' redefined");
        }
        // The && order of these calls is the grammar: name [size] : semantic <annotations> =
        // value. Parts written in another order fail at the next Expect.
        if (!ArraySize(parameter.elements) || !Semantic(parameter.semantic) ||
            !Annotations(parameter.annotations)) {
            return false;
        }
        if (Accept("=")) {
            if (!Initialiser(parameter)) {
                return false;
            }
        } else if (type.IsSampler() && Is("{")) {
            // Names the token that is needed; the closing Expect would ask for a ';' instead.
            return Fail(Peek(), "expected '=' before '{'");
        }
        out_.parameters.push_back(std::move(parameter));
        return Expect(";");
    }

    // Optional list such as `< string Label = "Tint"; float Low = 0; >`. Each entry needs a value
    // and its own semicolon, and only string and numeric types are accepted.
    bool Annotations(std::vector<EffectAnnotation>& annotations) {
        if (!Accept("<")) {
            return true;
        }
        while (!Accept(">")) {
            if (AtEnd()) {
                return Fail(Peek(), "unexpected end of file in annotations");
            }
            EffectAnnotation annotation;
            if (!TypeName(annotation.type) || !Identifier(annotation.name) || !Expect("=")) {
                return false;
            }
            if (annotation.type.type == D3DXPT_STRING) {
                if (Peek().kind != EffectTokenKind::String) {
                    return Fail(Peek(), "expected a string");
                }
                annotation.text = Next().text;
            } else if (annotation.type.IsNumeric()) {
                // The component count is an upper limit. Fewer values are accepted, so `values`
                // may be shorter than the type.
                if (!Values(annotation.values, annotation.type.Components())) {
                    return false;
                }
            } else {
                return Fail(Peek(), "annotation of an unsupported type");
            }
            if (!Expect(";")) {
                return false;
            }
            annotations.push_back(std::move(annotation));
        }
        return true;
    }

    // A number with an optional sign, or true/false.
    bool Number(float& value) {
        // Each '-' flips the sign, so "- -1" is 1. Written without the blank, "--" is a single
        // token and is refused.
        bool negative = false;
        while (Is("-") || Is("+")) {
            negative ^= Next().text == "-";
        }
        const EffectToken& at = Peek();
        if (at.kind == EffectTokenKind::Identifier && (at.text == "true" || at.text == "false")) {
            value = Next().text == "true" ? 1.0f : 0.0f;
            return true;
        }
        if (at.kind != EffectTokenKind::Number) {
            return Fail(at, "expected a number before '" + Describe(at) + "'");
        }
        const std::string& text = Next().text;
        // strtod takes all numbers but hex ones, which are read as whole numbers in base 16.
        const bool hex = text.size() > 1 && (text[1] == 'x' || text[1] == 'X');
        const double parsed = hex ? static_cast<double>(std::strtoul(text.c_str(), nullptr, 16))
                                  : std::strtod(text.c_str(), nullptr);
        // 1e39 fits a double but not a float. The limit of 3.0e38 lies just under the largest
        // float, about 3.4e38, so the conversion below cannot overflow.
        if (!std::isfinite(parsed) || std::fabs(parsed) > 3.0e38) {
            return Fail(at, "number out of range");
        }
        value = static_cast<float>(negative ? -parsed : parsed);
        return true;
    }

    // Constant values: a number, {a, b, ...} (nested allowed) or type(a, b, ...).
    bool Values(std::vector<float>& values, std::uint32_t limit) {
        // Flattens nested lists into `values` in reading order: `{ {1, 0}, float2(0, 1) }` with a
        // limit of 4 gives 1, 0, 0, 1. The lambda receives itself as `self` because it cannot
        // otherwise call itself.
        std::int32_t depth = 0;
        const auto collect = [&](auto& self) -> bool {
            // Bounds the recursion and with it the stack. A number counts as a level too, so 63
            // braces around a number pass and 64 do not. Failing paths leave `depth` raised, which
            // does not matter because the parse ends there.
            if (++depth > kMaxDepth) {
                return Fail(Peek(), "initialiser nested too deeply");
            }
            std::string close;
            if (Accept("{")) {
                close = "}";
            } else if (Peek().kind == EffectTokenKind::Identifier && Peek(1).text == "(" &&
                       Peek().text != "true" && Peek().text != "false") {
                // The name must be a known type, but it has no effect on the values: they are
                // collected as from a braced list.
                EffectType ignored;
                if (!TypeName(ignored)) {
                    return false;
                }
                Next();
                close = ")";
            }
            if (close.empty()) {
                float value = 0.0f;
                if (!Number(value)) {
                    return false;
                }
                // The limit covers the whole initialiser across all nesting levels, not a single
                // list.
                if (values.size() >= limit) {
                    return Fail(Peek(), "too many initial values");
                }
                values.push_back(value);
                --depth;
                return true;
            }
            // An empty list is accepted and adds no values.
            if (!Accept(close)) {
                // The condition ends the loop when the closing token follows a comma, which
                // permits a trailing comma as in `{1, 2,}`.
                do {
                    if (!self(self)) {
                        return false;
                    }
                } while (Accept(",") && !Is(close));
                if (!Expect(close)) {
                    return false;
                }
            }
            --depth;
            return true;
        };
        return collect(collect);
    }

    // Called behind the '='. The type of the parameter decides the form: one string, a
    // sampler_state block or numbers.
    bool Initialiser(EffectParameter& parameter) {
        const EffectType& type = parameter.type;
        if (type.type == D3DXPT_STRING) {
            if (Peek().kind != EffectTokenKind::String) {
                return Fail(Peek(), "expected a string");
            }
            parameter.text = Next().text;
            return true;
        }
        if (type.IsSampler()) {
            return SamplerState(parameter);
        }
        if (type.IsTexture()) {
            return Fail(Peek(), "textures take no initial value");
        }
        // Upper limit for all elements together: 4 components and 2 elements allow 8 values.
        // `elements` is 0 for a plain value; without the max the limit would be 0 and every
        // initial value would be refused.
        const std::uint32_t count = type.Components() * std::max<std::uint32_t>(parameter.elements, 1);
        return Values(parameter.initial, count);
    }

    // Reads `sampler_state { Texture = <name>; State = value; ... }`. The texture is stored by
    // name and a second one replaces the first; the other states are kept in file order, repeats
    // included.
    bool SamplerState(EffectParameter& parameter) {
        if (!Expect("sampler_state") || !Expect("{")) {
            return false;
        }
        while (!Accept("}")) {
            if (AtEnd()) {
                return Fail(Peek(), "unexpected end of file in sampler_state");
            }
            const EffectToken& at = Peek();
            std::string name;
            if (!Identifier(name)) {
                return false;
            }
            EffectStateName state;
            if (!LookUpSamplerState(name, state)) {
                return Fail(at, "unknown sampler state '" + name + "'");
            }
            if (!Expect("=")) {
                return false;
            }
            if (state.kind == EffectStateKind::Texture) {
                // The name may stand bare, in angle brackets or in parentheses, and the closing
                // mark must match the opening one.
                bool angled = Accept("<");
                bool paren = !angled && Accept("(");
                const EffectToken& nameAt = Peek();
                std::string texture;
                if (!Identifier(texture) || (angled && !Expect(">")) || (paren && !Expect(")"))) {
                    return false;
                }
                // Only parameters declared above the sampler are found. The sampler itself is
                // appended after its block, so it is not among them.
                const EffectParameter* found = out_.FindParameter(texture);
                if (found == nullptr || !found->type.IsTexture()) {
                    return Fail(nameAt, "'" + texture + "' is not a texture");
                }
                parameter.samplerTexture = texture;
            } else {
                EffectSamplerState entry;
                entry.state = state.state;
                if (!Constant(state.value, entry.value)) {
                    return false;
                }
                parameter.samplerStates.push_back(entry);
            }
            if (!Expect(";")) {
                return false;
            }
        }
        return true;
    }

    // A state's constant: a name of its value table, or a number.
    bool Constant(EffectValueKind kind, std::uint32_t& value) {
        // Yields the 32 bits to store, whatever the kind. Exactly one name or number is read: in
        // `A | B` the caller's Expect(";") fails at the '|'.
        const EffectToken& at = Peek();
        if (at.kind == EffectTokenKind::Identifier && at.text != "true" && at.text != "false") {
            if (!LookUpStateValue(kind, at.text, value)) {
                return Fail(at, "'" + at.text + "' is not a value of this state");
            }
            Next();
            return true;
        }
        // These kinds have no constant form. In a pass, PassState reads the angle-bracket form
        // before it gets here.
        if (kind == EffectValueKind::Vector || kind == EffectValueKind::Matrix ||
            kind == EffectValueKind::Texture || kind == EffectValueKind::Sampler) {
            return Fail(at, "this state takes a parameter in <>");
        }
        float number = 0.0f;
        const bool hex = at.kind == EffectTokenKind::Number && at.text.size() > 1 &&
                         (at.text[1] == 'x' || at.text[1] == 'X');
        if (!Number(number)) {
            return false;
        }
        if (kind == EffectValueKind::Float) {
            // Float states keep the bit pattern and not a rounded integer: 1.0 is stored as
            // 0x3F800000.
            std::memcpy(&value, &number, sizeof value);
        } else if (hex) {
            // Parsed again from the text because a float holds only 24 significant bits:
            // 0xFF112233 would come back from `number` as 0xFF112200.
            value = static_cast<std::uint32_t>(std::strtoul(at.text.c_str(), nullptr, 16));
        } else {
            if (number < -2147483648.0f || number > 4294967295.0f) {
                return Fail(at, "value out of range");
            }
            // Negative values pass through int32 because converting a negative float straight to
            // an unsigned type is undefined. -1 becomes 0xFFFFFFFF, and fractions are cut, so 2.7
            // gives 2.
            value = number < 0 ? static_cast<std::uint32_t>(static_cast<std::int32_t>(number))
                               : static_cast<std::uint32_t>(number);
        }
        return true;
    }

    // Reads parameters, an optional semantic of the return value and the body. A name can be
    // defined once, so there are no overloads, and a declaration without a body is refused.
    bool Function(const EffectType& returnType, const std::string& name) {
        EffectFunction function;
        function.returnType = returnType;
        function.name = name;
        if (out_.FindFunction(name) != nullptr) {
            return Fail(Peek(), "function '" + name + "' redefined");
        }
        // Cannot fail, since Declaration calls this method only at a '('; the result is therefore
        // not tested.
        Expect("(");
        if (!Accept(")")) {
            // The second token is checked so that `(void)` means no parameters, while `(void x)`
            // goes on to the "void parameter" error.
            if (Is("void") && Peek(1).text == ")") {
                Next();
                Next();
            } else {
                do {
                    EffectVariable param;
                    if (!Variable(param, true)) {
                        return false;
                    }
                    if (param.type.type == D3DXPT_VOID) {
                        return Fail(Peek(), "void parameter");
                    }
                    function.params.push_back(std::move(param));
                } while (Accept(","));
                if (!Expect(")")) {
                    return false;
                }
            }
        }
        if (!Semantic(function.semantic)) {
            return false;
        }
        if (!Is("{")) {
            return Fail(Peek(), "expected a function body");
        }
        // Copies tokens until the opening brace is closed, with both outer braces included in the
        // body. The first token is known to be '{', so depth is 1 after the first round and the
        // loop cannot stop early.
        std::int32_t depth = 0;
        do {
            const EffectToken& token = Peek();
            if (token.kind == EffectTokenKind::End) {
                return Fail(token, "unexpected end of file in function body");
            }
            // Has to come before the bracket test: a string's text carries no quotes, so "{" would
            // be counted as a bracket.
            if (token.kind == EffectTokenKind::String) {
                return Fail(token, "strings are not allowed in shader code");
            }
            if (token.text == "{" || token.text == "(" || token.text == "[") {
                if (++depth > kMaxDepth) {
                    return Fail(token, "nested too deeply");
                }
            } else if (token.text == "}" || token.text == ")" || token.text == "]") {
                --depth;
            }
            function.body.push_back(Next());
        } while (depth > 0);
        // One counter serves all three kinds of bracket, so the kinds are not matched against each
        // other. `{ ( } )` counts 1, 2, 1, 0 and ends on ')', which is caught here.
        if (function.body.back().text != "}") {
            return Fail(function.body.back(), "unbalanced brackets in function body");
        }
        out_.functions.push_back(std::move(function));
        return true;
    }

    // The names of techniques and passes are optional and stay empty when left out. They are not
    // compared, so equal names are kept side by side in file order.
    bool Technique() {
        Next();
        EffectTechnique technique;
        if (Peek().kind == EffectTokenKind::Identifier) {
            technique.name = Next().text;
        }
        if (!Annotations(technique.annotations) || !Expect("{")) {
            return false;
        }
        while (!Accept("}")) {
            // Also covers the end of the file, which is not "pass", so this loop needs no test of
            // its own for End.
            if (!Expect("pass")) {
                return false;
            }
            EffectPass pass;
            if (Peek().kind == EffectTokenKind::Identifier) {
                pass.name = Next().text;
            }
            if (!Annotations(pass.annotations) || !Expect("{")) {
                return false;
            }
            while (!Accept("}")) {
                if (AtEnd()) {
                    return Fail(Peek(), "unexpected end of file in pass");
                }
                EffectStateAssignment assignment;
                if (!PassState(assignment)) {
                    return false;
                }
                pass.states.push_back(std::move(assignment));
            }
            technique.passes.push_back(std::move(pass));
        }
        if (technique.passes.empty()) {
            return Fail(Peek(), "technique without a pass");
        }
        out_.techniques.push_back(std::move(technique));
        return true;
    }

    // Reads `State[index] = value;`. The value is a shader call, a parameter in angle brackets or
    // a constant, and it fills `shader`, `parameter` or `value` respectively.
    bool PassState(EffectStateAssignment& assignment) {
        const EffectToken& at = Peek();
        assignment.line = at.line;
        std::string name;
        if (!Identifier(name)) {
            return false;
        }
        EffectStateName state;
        if (!LookUpPassState(name, state)) {
            return Fail(at, "unknown state '" + name + "'");
        }
        assignment.kind = state.kind;
        assignment.state = state.state;
        if (Accept("[")) {
            // Only the presence of an index on a state without one is an error. An indexed state
            // may be written without brackets and then keeps the default index.
            if (!state.indexed) {
                return Fail(at, "state '" + name + "' takes no index");
            }
            const EffectToken& indexAt = Peek();
            if (indexAt.kind != EffectTokenKind::Number) {
                return Fail(indexAt, "expected an index");
            }
            const long index = std::strtol(Next().text.c_str(), nullptr, 0);
            // Transform state 256 accepts indices 0 to 3; all other indexed states, lights
            // included, accept 0 to 7.
            const long limit =
                state.kind == EffectStateKind::LightEnable || state.kind == EffectStateKind::LightField
                    ? 8
                    : (state.kind == EffectStateKind::Transform && state.state == 256 ? 4 : 8);
            if (index < 0 || index >= limit) {
                return Fail(indexAt, "index out of range");
            }
            assignment.index = static_cast<std::uint32_t>(index);
            if (!Expect("]")) {
                return false;
            }
        }
        if (!Expect("=")) {
            return false;
        }
        // Tested first because `compile` is an ordinary identifier, which Constant would look up
        // as a value name and refuse.
        if (state.value == EffectValueKind::Shader) {
            if (!ShaderCall(assignment.shader, state.kind == EffectStateKind::VertexShader)) {
                return false;
            }
        } else if (Accept("<")) {
            const EffectToken& nameAt = Peek();
            if (!Identifier(assignment.parameter) || !Expect(">")) {
                return false;
            }
            // The type is checked here, at the point of use, so that a mismatch is reported at the
            // parameter's name in the pass.
            if (!CheckStateParameter(state, nameAt, assignment.parameter)) {
                return false;
            }
        } else if (!Constant(state.value, assignment.value)) {
            return false;
        }
        return Expect(";");
    }

    // Decides whether a parameter can feed a state. Only the name is stored in the assignment, so
    // this is where parsing ties it to a declared parameter of a fitting type.
    bool CheckStateParameter(const EffectStateName& state, const EffectToken& at, const std::string& name) {
        const EffectParameter* found = out_.FindParameter(name);
        if (found == nullptr) {
            return Fail(at, "unknown parameter '" + name + "'");
        }
        const EffectType& type = found->type;
        bool fits = false;
        switch (state.value) {
            case EffectValueKind::Texture:
                fits = type.IsTexture();
                break;
            case EffectValueKind::Sampler:
                fits = type.IsSampler();
                break;
            case EffectValueKind::Matrix:
                // Both row and column order are accepted, but only a single 4x4 matrix; `elements`
                // is 0 only for a value declared without brackets.
                fits = (type.cls == D3DXPC_MATRIX_ROWS || type.cls == D3DXPC_MATRIX_COLUMNS) &&
                       type.rows == 4 && type.columns == 4 && found->elements == 0;
                break;
            case EffectValueKind::Vector:
            case EffectValueKind::Colour:
                // Vector and colour states share a rule: one float vector. Its number of columns
                // is not tested.
                fits = type.type == D3DXPT_FLOAT && type.cls == D3DXPC_VECTOR && found->elements == 0;
                break;
            default:
                // The remaining kinds take one scalar of any numeric type, so a float parameter
                // may feed an integer state.
                fits = type.IsNumeric() && type.cls == D3DXPC_SCALAR && found->elements == 0;
                break;
        }
        if (!fits) {
            return Fail(at, "parameter '" + name + "' does not fit this state");
        }
        return true;
    }

    // Reads `compile profile Function(arguments)` or NULL. With NULL the call stays as it was
    // passed in; `present` is set only after a complete call has been read.
    bool ShaderCall(EffectShaderCall& call, bool vertex) {
        if (Accept("NULL") || Accept("null")) {
            return true;
        }
        if (!Expect("compile")) {
            return false;
        }
        const EffectToken& profileAt = Peek();
        if (!Identifier(call.profile)) {
            return false;
        }
        if (!ParseProfile(call.profile, vertex, call.major, call.minor)) {
            return Fail(profileAt, "unknown profile '" + call.profile + "'");
        }
        const EffectToken& functionAt = Peek();
        if (!Identifier(call.function)) {
            return false;
        }
        // The function must be defined above the technique. The number of its arguments is not
        // compared with its parameters here.
        if (out_.FindFunction(call.function) == nullptr) {
            return Fail(functionAt, "unknown function '" + call.function + "'");
        }
        if (!Expect("(")) {
            return false;
        }
        if (!Accept(")")) {
            std::vector<EffectToken> argument;
            std::int32_t depth = 0;
            // Splits the arguments at commas outside inner parentheses and keeps each as a token
            // list. `Main(float2(1, 2), 3)` gives two: the six tokens of `float2(1, 2)`, whose
            // comma is met at depth 1, and `3`.
            while (true) {
                const EffectToken& token = Peek();
                if (token.kind == EffectTokenKind::End || token.kind == EffectTokenKind::String) {
                    return Fail(token, "bad shader argument");
                }
                if (depth == 0 && (token.text == "," || token.text == ")")) {
                    // Refuses `Main(a, )` and `Main(, a)`; `Main()` was accepted before the loop.
                    if (argument.empty()) {
                        return Fail(token, "empty shader argument");
                    }
                    call.arguments.push_back(std::move(argument));
                    // A moved-from vector has no specified content, so it is cleared before it
                    // collects the next argument.
                    argument.clear();
                    if (Next().text == ")") {
                        break;
                    }
                    continue;
                }
                if (token.text == "(") {
                    if (++depth > kMaxDepth) {
                        return Fail(token, "nested too deeply");
                    }
                } else if (token.text == ")") {
                    --depth;
                }
                argument.push_back(Next());
            }
        }
        call.present = true;
        return true;
    }

    // The row must match both the name and the stage, so a ps_ profile on a vertex shader counts
    // as unknown. ps_2_a and ps_2_b both give 2 and 1; only the profile string tells them apart.
    // On false, `major` and `minor` are left alone.
    static bool ParseProfile(const std::string& profile, bool vertex, std::uint32_t& major,
                             std::uint32_t& minor) {
        struct Row {
            const char* name;
            bool vertex;
            std::uint32_t major;
            std::uint32_t minor;
        };
        static constexpr Row kProfiles[] = {
            {"vs_1_1", true, 1, 1},  {"vs_2_0", true, 2, 0},  {"vs_2_a", true, 2, 1},
            {"vs_3_0", true, 3, 0},  {"ps_1_1", false, 1, 1}, {"ps_1_4", false, 1, 4},
            {"ps_2_0", false, 2, 0}, {"ps_2_a", false, 2, 1}, {"ps_2_b", false, 2, 1},
            {"ps_3_0", false, 3, 0},
        };
        for (const Row& row : kProfiles) {
            if (profile == row.name && row.vertex == vertex) {
                major = row.major;
                minor = row.minor;
                return true;
            }
        }
        return false;
    }

    // Ends with the End token and is never modified, which keeps the references from Peek valid.
    std::vector<EffectToken> tokens_;
    std::size_t pos_ = 0;
    std::string_view fileName_;
    EffectSource& out_;
    // Empty until the first failure; Fail uses that to tell whether a message is already held.
    std::string error_;
};

}  // namespace

// `out` is emptied at the start and again if parsing fails, so a caller gets a complete effect or
// an empty one. `error` is written only on failure.
bool ParseEffect(std::string_view text, std::string_view fileName, EffectSource& out, std::string& error) {
    out = EffectSource{};
    // The size is tested before trailing zeros are cut, so they count towards the limit.
    if (text.size() > kEffectMaxBytes) {
        error = std::string(fileName) + "(1,1): file too large";
        return false;
    }
    // A text file may carry a terminating zero (the precompiled twin always does).
    while (!text.empty() && text.back() == '\0') {
        text.remove_suffix(1);
    }
    // With the trailing zeros gone, any zero left lies inside the text, as in binary data or
    // 16-bit text.
    if (text.find('\0') != std::string_view::npos) {
        error = std::string(fileName) + "(1,1): not a text file";
        return false;
    }
    std::vector<EffectToken> tokens;
    std::int32_t line = 1;
    std::int32_t column = 1;
    std::string message;
    if (!TokenizeEffect(text, tokens, line, column, message)) {
        error = std::string(fileName) + "(" + std::to_string(line) + "," + std::to_string(column) +
                "): " + message;
        return false;
    }
    // The tokens move into the parser, while `fileName` and `out` are used by reference; both
    // belong to the caller and outlive this local object.
    Parser parser(std::move(tokens), fileName, out);
    if (!parser.Run(error)) {
        // Drops the declarations that were appended before the failure.
        out = EffectSource{};
        return false;
    }
    return true;
}

}  // namespace platform
