/*
 * Reads the text form of a .x file into a tree of XFileData objects owned by an XFileDocument.
 * XFileDocument::LoadFile fetches the bytes and Parse hands them to an XFileParser, which checks
 * the header, skips template declarations and reads objects recursively, one token at a time. Only
 * when the whole text is read are names and ids indexed and references resolved, so a reference
 * may point forward. The first failure is kept in the parser and stops the reading, and the
 * document is then emptied. FindByName and ReadFloats serve callers once the tree exists.
 */
#include "platform/gfx/XFileReader.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "platform/base/PathResolver.h"
#include "platform/base/WholeFile.h"

namespace platform {

namespace {

// Template names whose ids are known without a declaration in the file. ReadObject compares names
// exactly, including case, which is why the texture template appears in two spellings. An id from
// this table takes precedence over one the file declares for the same name.
constexpr XFileTemplateId kKnownTemplates[] = {
    {"Frame", TID_D3DRMFrame},
    {"FrameTransformMatrix", TID_D3DRMFrameTransformMatrix},
    {"Mesh", TID_D3DRMMesh},
    {"MeshMaterialList", TID_D3DRMMeshMaterialList},
    {"MeshNormals", TID_D3DRMMeshNormals},
    {"MeshTextureCoords", TID_D3DRMMeshTextureCoords},
    {"Material", TID_D3DRMMaterial},
    {"TextureFilename", TID_D3DRMTextureFilename},
    {"TextureFileName", TID_D3DRMTextureFilename},
    {"AnimationSet", TID_D3DRMAnimationSet},
    {"Animation", TID_D3DRMAnimation},
    {"AnimationKey", TID_D3DRMAnimationKey},
    {"AnimationOptions", TID_D3DRMAnimationOptions},
    {"XSkinMeshHeader", DXFILEOBJ_XSkinMeshHeader},
    {"SkinWeights", DXFILEOBJ_SkinWeights},
    {"AnimTicksPerSecond", DXFILEOBJ_AnimTicksPerSecond},
};

bool IsIdentStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
// '-' and '.' may continue a name but not start one, so "Arm-L.01" is one name while "-1" and ".5"
// go to the number branch of Next().
bool IsIdentChar(char c) {
    return IsIdentStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
// "8-4-4-4-12" hex digits (without the angle brackets).
bool ParseGuid(std::string_view text, GUID& out) {
    // Digits are taken in pairs, so the five groups fill 4, 2, 2, 2 and 6 bytes, 16 in all.
    static constexpr int kGroups[] = {8, 4, 4, 4, 12};
    std::uint8_t bytes[16] = {};
    std::size_t pos = 0;
    int byte = 0;
    for (int g = 0; g < 5; ++g) {
        if (g > 0) {
            if (pos >= text.size() || text[pos] != '-') {
                return false;
            }
            ++pos;
        }
        for (int i = 0; i < kGroups[g]; i += 2) {
            if (pos + 1 >= text.size()) {
                return false;
            }
            unsigned value = 0;
            const auto parsed = std::from_chars(text.data() + pos, text.data() + pos + 2, value, 16);
            // The end pointer is compared because from_chars also succeeds after one digit: "1-"
            // would otherwise pass as the value 1.
            if (parsed.ec != std::errc() || parsed.ptr != text.data() + pos + 2) {
                return false;
            }
            bytes[byte++] = static_cast<std::uint8_t>(value);
            pos += 2;
        }
    }
    if (pos != text.size()) {
        return false;
    }
    // The text shows the first three fields with the highest digits first, so they are put
    // together by shifting, independent of the machine's byte order: "01020304" gives 0x01020304.
    // The last eight bytes are copied as written. The output is touched only once the whole text
    // has proved valid.
    out.Data1 = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                (std::uint32_t{bytes[2]} << 8) | bytes[3];
    out.Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    out.Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    std::memcpy(out.Data4, bytes + 8, 8);
    return true;
}

}  // namespace

// The tokenizer and recursive-descent reader of the text format.
class XFileParser {
public:
    // Keeps a view of the text and a reference to the document; both must outlive the parser.
    XFileParser(std::string_view text, XFileDocument& doc) : text_(text), doc_(doc) {}

    HRESULT Run(XFileError* error);

private:
    enum class Tok : std::uint8_t { End, OpenBrace, CloseBrace, Separator, Number, String, Guid, Ident };
    // The text is a view into the parser's input, without quotes or angle brackets for strings and
    // GUIDs, so anything kept longer must be copied. The line is where the token starts.
    struct Token {
        Tok kind = Tok::End;
        std::string_view text;
        double number = 0.0;
        std::int32_t line = 0;
    };

    // Keeps the first failure only. An error in Next() reaches callers as an End token, and the
    // message they then raise about it must not replace the real cause.
    HRESULT Fail(HRESULT result, std::int32_t line, std::string text) {
        if (failed_ == S_OK) {
            failed_ = result;
            errorLine_ = line;
            errorText_ = std::move(text);
        }
        return result;
    }
    HRESULT ParseError(const Token& at, const std::string& what) {
        return Fail(D3DXFERR_PARSEERROR, at.line, "line " + std::to_string(at.line) + ": " + what);
    }

    HRESULT ReadHeader();
    void SkipSpaceAndComments();
    Token Next();
    const Token& Peek();
    Token Take();
    HRESULT SkipTemplate(const Token& keyword);
    HRESULT ReadObject(const Token& templateName, std::unique_ptr<XFileData>& out, std::int32_t depth);
    HRESULT ReadReference(XFileData& parent, const Token& open);
    void ResolveReferences(XFileData& object);
    void Index(const XFileData& object);

    std::string_view text_;
    XFileDocument& doc_;
    std::size_t pos_ = 0;
    std::int32_t line_ = 1;
    // While this is set, pos_ already stands behind the peeked token. Code that reads text_
    // directly, as SkipTemplate does, must run with nothing peeked.
    bool peeked_ = false;
    Token peek_;
    // Stays set once a failure occurs. It is how a caller tells an End token caused by an error
    // from the true end of the text.
    HRESULT failed_ = S_OK;
    std::int32_t errorLine_ = 0;
    std::string errorText_;
    // Ids from the file's template declarations, used in ResolveReferences for names that
    // kKnownTemplates lacks.
    std::unordered_map<std::string, GUID> declaredIds_;
    // The pointers here and in byId_ stay valid while the tree is handled, because each object is
    // allocated on its own and moving its owner does not move it.
    std::unordered_map<std::string, const XFileData*> byName_;
    // Searched from the front, so the first of several objects with the same id is found.
    std::vector<std::pair<GUID, const XFileData*>> byId_;
    // Values of the objects being read, innermost last: each object takes its
    // own once it is closed, in one allocation of the right size.
    std::vector<XFileValue> pending_;
};

// The header is 16 characters in four groups of four, for example "xof 0303txt 0032": mark,
// version, format and float size.
HRESULT XFileParser::ReadHeader() {
    if (text_.size() < 16 || text_.substr(0, 4) != "xof ") {
        return Fail(D3DXFERR_BADFILETYPE, 1, "not a .x file: the header does not begin with \"xof \"");
    }
    const std::string_view version = text_.substr(4, 4);
    const std::string_view format = text_.substr(8, 4);
    const std::string_view floats = text_.substr(12, 4);
    // The format is judged before the version, so a binary or compressed file is reported as such
    // whatever version it carries.
    if (format == "bin ") {
        return Fail(D3DXFERR_BADFILETYPE, 1, "binary .x files are not supported (format \"bin\")");
    }
    if (format == "tzip" || format == "bzip") {
        return Fail(D3DXFERR_BADFILETYPE, 1,
                    "compressed .x files are not supported (format \"" + std::string(format) + "\")");
    }
    if (format != "txt ") {
        return Fail(D3DXFERR_BADFILETYPE, 1, "unknown .x format \"" + std::string(format) + "\"");
    }
    if (version != "0302" && version != "0303") {
        return Fail(D3DXFERR_BADFILEVERSION, 1, "unsupported .x version \"" + std::string(version) + "\"");
    }
    // The size is only recorded in the document. Next() parses numbers as double in either case.
    if (floats == "0032") {
        doc_.floatSize_ = 32;
    } else if (floats == "0064") {
        doc_.floatSize_ = 64;
    } else {
        return Fail(D3DXFERR_BADFILEFLOATSIZE, 1, "unsupported float size \"" + std::string(floats) + "\"");
    }
    pos_ = 16;
    return S_OK;
}

void XFileParser::SkipSpaceAndComments() {
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c == '\n') {
            ++line_;
            ++pos_;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++pos_;
        } else if (c == '#' || (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/')) {
            // Stops in front of the newline so that the branch above counts it; otherwise the line
            // numbers in messages would fall behind.
            while (pos_ < text_.size() && text_[pos_] != '\n') {
                ++pos_;
            }
        } else {
            return;
        }
    }
}

// Reads one token from pos_. Both the end of the text and a failure give kind End, and a failure
// also sets failed_. Several failures leave pos_ where it was, so a caller that went on reading
// would meet the same error again.
XFileParser::Token XFileParser::Next() {
    SkipSpaceAndComments();
    Token t;
    t.line = line_;
    if (pos_ >= text_.size()) {
        return t;
    }
    const std::size_t start = pos_;
    const char c = text_[pos_];
    // ';' and ',' become the same token, and the readers ignore how many there are: "1;2;;" and
    // "1,2" both yield two values.
    if (c == '{' || c == '}' || c == ';' || c == ',') {
        ++pos_;
        t.kind = c == '{' ? Tok::OpenBrace : c == '}' ? Tok::CloseBrace : Tok::Separator;
        t.text = text_.substr(start, 1);
        return t;
    }
    if (c == '"') {
        ++pos_;
        // A string has to close on its own line. There are no escapes, so a backslash in a path is
        // kept as it stands.
        while (pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\n') {
            ++pos_;
        }
        if (pos_ >= text_.size() || text_[pos_] != '"') {
            t.kind = Tok::End;
            ParseError(t, "unterminated string");
            return t;
        }
        t.kind = Tok::String;
        t.text = text_.substr(start + 1, pos_ - start - 1);
        ++pos_;
        return t;
    }
    if (c == '<') {
        const std::size_t close = text_.find('>', pos_);
        // A well-formed GUID puts '>' 37 characters after '<'. The limit keeps a missing '>' from
        // swallowing text up to some later one; the exact form is left to ParseGuid.
        if (close == std::string_view::npos || close - pos_ > 40) {
            ParseError(t, "unterminated GUID");
            return t;
        }
        t.kind = Tok::Guid;
        t.text = text_.substr(start + 1, close - start - 1);
        pos_ = close + 1;
        return t;
    }
    // Finds the extent of the number by hand and converts afterwards. "5." and ".5" are accepted,
    // while a lone sign or point has no digit and is refused below.
    if (IsDigit(c) || c == '-' || c == '+' || c == '.') {
        std::size_t end = pos_;
        if (text_[end] == '-' || text_[end] == '+') {
            ++end;
        }
        bool digits = false;
        while (end < text_.size() && IsDigit(text_[end])) {
            ++end;
            digits = true;
        }
        if (end < text_.size() && text_[end] == '.') {
            ++end;
            while (end < text_.size() && IsDigit(text_[end])) {
                ++end;
                digits = true;
            }
        }
        if (digits && end < text_.size() && (text_[end] == 'e' || text_[end] == 'E')) {
            // The exponent counts only if a digit follows. In "1e" the end stays in front of the
            // 'e', and the check below then reports a bad number.
            std::size_t exp = end + 1;
            if (exp < text_.size() && (text_[exp] == '-' || text_[exp] == '+')) {
                ++exp;
            }
            if (exp < text_.size() && IsDigit(text_[exp])) {
                while (exp < text_.size() && IsDigit(text_[exp])) {
                    ++exp;
                }
                end = exp;
            }
        }
        // A number must not run straight into a letter, an underscore or another point, so "12abc"
        // and "1.2.3" are errors instead of two tokens each.
        if (!digits || (end < text_.size() && (IsIdentStart(text_[end]) || text_[end] == '.'))) {
            ParseError(t, "bad number \"" +
                              std::string(text_.substr(start, std::min<std::size_t>(end + 1 - start, 32))) +
                              "\"");
            return t;
        }
        // from_chars does not accept a leading plus sign, so it is stepped over.
        const char* first = text_.data() + start + (text_[start] == '+' ? 1 : 0);
        const auto result = std::from_chars(first, text_.data() + end, t.number);
        // Rejects literals such as 1e999, so the values stored in objects are always finite.
        if (result.ec != std::errc() || !std::isfinite(t.number)) {
            ParseError(t, "number out of range");
            return t;
        }
        t.kind = Tok::Number;
        t.text = text_.substr(start, end - start);
        pos_ = end;
        return t;
    }
    if (IsIdentStart(c)) {
        while (pos_ < text_.size() && IsIdentChar(text_[pos_])) {
            ++pos_;
        }
        t.kind = Tok::Ident;
        t.text = text_.substr(start, pos_ - start);
        return t;
    }
    // Unprintable bytes are shown as '?' to keep the message plain ASCII.
    ParseError(t,
               std::string("unexpected character '") + (c >= 32 && c < 127 ? std::string(1, c) : "?") + "'");
    return t;
}

// The reference points at the single lookahead slot and is overwritten by the next token peeked.
const XFileParser::Token& XFileParser::Peek() {
    if (!peeked_) {
        peek_ = Next();
        peeked_ = true;
    }
    return peek_;
}

XFileParser::Token XFileParser::Take() {
    if (peeked_) {
        peeked_ = false;
        return peek_;
    }
    return Next();
}

// Called after the word "template" has been taken. Only the name and the id are kept; the body is
// passed over by counting braces.
HRESULT XFileParser::SkipTemplate(const Token& keyword) {
    const Token name = Take();
    if (name.kind != Tok::Ident) {
        // At the end of the text the message names the line of the keyword, which helps more than
        // the last line of the file.
        return ParseError(name.kind == Tok::End ? keyword : name, "expected a template name");
    }
    const Token open = Take();
    if (open.kind != Tok::OpenBrace) {
        return ParseError(open, "expected '{' after template " + std::string(name.text));
    }
    // The body is skipped as raw text: restrictions ("[...]", "[Material <...>]")
    // and member declarations are not tokens of data objects.
    SkipSpaceAndComments();
    // The id stands inside the braces, before the members. A missing or malformed one is no error;
    // the name is then listed without an id.
    if (pos_ < text_.size() && text_[pos_] == '<') {
        const std::size_t close = text_.find('>', pos_);
        GUID id;
        if (close != std::string_view::npos && ParseGuid(text_.substr(pos_ + 1, close - pos_ - 1), id)) {
            declaredIds_[std::string(name.text)] = id;
        }
    }
    doc_.declaredTemplates_.emplace_back(name.text);
    int depth = 1;
    while (depth > 0) {
        // Skipping comments at every step keeps a brace inside a comment from being counted.
        SkipSpaceAndComments();
        if (pos_ >= text_.size()) {
            return ParseError(keyword, "template " + std::string(name.text) + " is not closed");
        }
        const char c = text_[pos_++];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
        }
    }
    return S_OK;
}

// Called after '{' has been taken inside an object. Accepts a name, a GUID, or a name followed by
// a GUID, and leaves the target to ResolveReferences.
HRESULT XFileParser::ReadReference(XFileData& parent, const Token& open) {
    XFileChild child;
    Token t = Take();
    if (t.kind == Tok::Ident) {
        child.referenceName = std::string(t.text);
        t = Take();
    }
    if (t.kind == Tok::Guid) {
        if (!ParseGuid(t.text, child.referenceId)) {
            return ParseError(t, "bad GUID <" + std::string(t.text) + ">");
        }
        child.referenceHasId = true;
        t = Take();
    }
    if (t.kind != Tok::CloseBrace || (child.referenceName.empty() && !child.referenceHasId)) {
        return ParseError(t.kind == Tok::End ? open : t, "bad reference");
    }
    parent.children_.push_back(std::move(child));
    return S_OK;
}

// Called with the template name already taken; reads through the matching '}'. The result goes to
// out only when the object is complete.
HRESULT XFileParser::ReadObject(const Token& templateName, std::unique_ptr<XFileData>& out,
                                std::int32_t depth) {
    // Limits the recursion here and, because they walk the same tree, also that of Index,
    // ResolveReferences and FindByName.
    if (depth > XFileDocument::kMaxDepth) {
        return ParseError(templateName, "objects nested too deeply");
    }
    auto object = std::make_unique<XFileData>();
    object->templateName_ = std::string(templateName.text);
    object->line_ = templateName.line;
    for (const XFileTemplateId& known : kKnownTemplates) {
        if (known.name == templateName.text) {
            object->templateId_ = known.id;
            break;
        }
    }
    Token t = Take();
    if (t.kind == Tok::Ident) {
        object->name_ = std::string(t.text);
        t = Take();
    }
    if (t.kind == Tok::Guid) {
        if (!ParseGuid(t.text, object->id_)) {
            return ParseError(t, "bad GUID <" + std::string(t.text) + ">");
        }
        object->hasId_ = true;
        t = Take();
    }
    if (t.kind != Tok::OpenBrace) {
        return ParseError(t.kind == Tok::End ? templateName : t,
                          "expected '{' after " + object->templateName_ +
                              (object->name_.empty() ? "" : " " + object->name_));
    }
    // The id may stand before the brace or as the first thing after it. If both are given, the
    // second one ends in the "unexpected GUID" error below.
    if (Peek().kind == Tok::Guid && !object->hasId_) {
        const Token g = Take();
        if (!ParseGuid(g.text, object->id_)) {
            return ParseError(g, "bad GUID <" + std::string(g.text) + ">");
        }
        object->hasId_ = true;
    }
    // Marks where this object's values begin on the shared stack. If a parent has pushed 2 values
    // and a child pushes 3, the child's mark is 2: it takes entries 2 to 4 and cuts the stack back
    // to 2, and the parent carries on as if nothing had happened.
    const std::size_t firstValue = pending_.size();
    for (;;) {
        t = Take();
        // Must come before the switch, where an End token caused by a bad token would be taken for
        // an unclosed object.
        if (failed_ != S_OK) {
            return failed_;
        }
        switch (t.kind) {
            case Tok::End:
                return ParseError(templateName, object->templateName_ + " is not closed");
            case Tok::CloseBrace:
                object->values_.assign(pending_.begin() + static_cast<std::ptrdiff_t>(firstValue),
                                       pending_.end());
                pending_.resize(firstValue);
                out = std::move(object);
                return S_OK;
            case Tok::Separator:
                break;
            case Tok::Number:
                pending_.push_back({XFileValue::Kind::Number, t.number, 0});
                break;
            case Tok::String:
                // The value holds the string's index, so numbers and strings keep their common
                // order in one list.
                pending_.push_back(
                    {XFileValue::Kind::String, 0.0, static_cast<std::uint32_t>(object->strings_.size())});
                object->strings_.emplace_back(t.text);
                break;
            case Tok::Guid:
                return ParseError(t, "unexpected GUID");
            // Nested objects begin with a template name, so a bare brace can only open a
            // reference.
            case Tok::OpenBrace:
                if (HRESULT hr = ReadReference(*object, t); FAILED(hr)) {
                    return hr;
                }
                break;
            // A word inside a body is taken as the template name of a nested object, which is read
            // in full before the parent continues.
            case Tok::Ident: {
                std::unique_ptr<XFileData> child;
                if (HRESULT hr = ReadObject(t, child, depth + 1); FAILED(hr)) {
                    return hr;
                }
                XFileChild entry;
                entry.object = std::move(child);
                object->children_.push_back(std::move(entry));
                break;
            }
        }
    }
}

// Visits an object before its children, in file order. Since emplace does not replace an entry,
// the first object with a given name keeps it.
void XFileParser::Index(const XFileData& object) {
    if (!object.name_.empty()) {
        byName_.emplace(object.name_, &object);
    }
    if (object.hasId_) {
        byId_.emplace_back(object.id_, &object);
    }
    for (const XFileChild& child : object.children_) {
        if (child.object) {
            Index(*child.object);
        }
    }
}

// Needs the complete index, so Run calls it only after Index has seen every object. A reference
// that matches nothing keeps a null target, which users of the tree have to check.
void XFileParser::ResolveReferences(XFileData& object) {
    // Only templates outside kKnownTemplates still have the default id here.
    if (object.templateId_ == GUID{}) {
        if (auto it = declaredIds_.find(object.templateName_); it != declaredIds_.end()) {
            object.templateId_ = it->second;
        }
    }
    for (XFileChild& child : object.children_) {
        if (child.object) {
            // An object written in place is its own target, so readers can use target for both
            // kinds of child. The recursion follows owned objects and not references, so
            // references forming a cycle cannot trap it.
            child.target = child.object.get();
            ResolveReferences(*child.object);
            continue;
        }
        if (!child.referenceName.empty()) {
            if (auto it = byName_.find(child.referenceName); it != byName_.end()) {
                child.target = it->second;
            }
        }
        // The name is tried first and the id only if the name found nothing.
        if (child.target == nullptr && child.referenceHasId) {
            for (const auto& [id, target] : byId_) {
                if (id == child.referenceId) {
                    child.target = target;
                    break;
                }
            }
        }
    }
}

HRESULT XFileParser::Run(XFileError* error) {
    HRESULT hr = ReadHeader();
    while (SUCCEEDED(hr)) {
        const Token t = Take();
        // Checked before End for the same reason as in ReadObject: a bad token would otherwise
        // look like a normal end of the file.
        if (failed_ != S_OK) {
            hr = failed_;
            break;
        }
        if (t.kind == Tok::End) {
            break;
        }
        // Stray ';' or ',' between top-level objects does no harm.
        if (t.kind == Tok::Separator) {
            continue;
        }
        if (t.kind != Tok::Ident) {
            hr = ParseError(t, "expected a template or a data object");
            break;
        }
        if (t.text == "template") {
            hr = SkipTemplate(t);
            continue;
        }
        std::unique_ptr<XFileData> object;
        hr = ReadObject(t, object, 1);
        if (SUCCEEDED(hr)) {
            doc_.objects_.push_back(std::move(object));
        }
    }
    // No partly read tree is left behind: a caller sees either the whole document or an empty one.
    if (FAILED(hr)) {
        if (error != nullptr) {
            error->result = hr;
            error->line = errorLine_;
            error->text = errorText_;
        }
        doc_.objects_.clear();
        doc_.declaredTemplates_.clear();
        return hr;
    }
    for (const auto& object : doc_.objects_) {
        Index(*object);
    }
    for (auto& object : doc_.objects_) {
        ResolveReferences(*object);
    }
    if (error != nullptr) {
        *error = XFileError{};
    }
    return S_OK;
}

// Clears the earlier content first, so one document can be parsed repeatedly. The text is needed
// only during the call as far as the parser is concerned, since the parser lives no longer than
// that.
HRESULT XFileDocument::Parse(std::string_view text, XFileError* error) {
    objects_.clear();
    declaredTemplates_.clear();
    floatSize_ = 32;
    XFileParser parser(text, *this);
    return parser.Run(error);
}

// Empties the document before touching the disk, so a file that cannot be read also leaves no old
// objects behind. Messages show the path as the caller gave it, not the resolved one.
HRESULT XFileDocument::LoadFile(std::string_view path, XFileError* error) {
    objects_.clear();
    declaredTemplates_.clear();
    const std::string real = PathResolver::Resolve(path);
    std::string text;
    const ReadFileResult read = ReadWholeFile(real, kMaxFileBytes, text);
    if (read.status == ReadFileStatus::TooLarge) {
        if (error != nullptr) {
            *error = {E_OUTOFMEMORY, 0, "\"" + std::string(path) + "\" is larger than the reader accepts"};
        }
        return E_OUTOFMEMORY;
    }
    if (read.status == ReadFileStatus::ReadFailed) {
        if (error != nullptr) {
            *error = {D3DXFERR_BADFILE, 0, "cannot read \"" + std::string(path) + "\""};
        }
        return D3DXFERR_BADFILE;
    }
    if (!read.ok()) {
        if (error != nullptr) {
            *error = {D3DXFERR_FILENOTFOUND, 0, "cannot open \"" + std::string(path) + "\""};
        }
        return D3DXFERR_FILENOTFOUND;
    }
    const HRESULT hr = Parse(text, error);
    if (FAILED(hr) && error != nullptr) {
        error->text = std::string(path) + ": " + error->text;
    }
    return hr;
}

// Searches depth first, each object before its children, so it returns the same object that a
// reference by that name resolves to.
const XFileData* XFileDocument::FindByName(std::string_view name) const {
    struct Walker {
        std::string_view name;
        const XFileData* Find(const XFileData& object) const {
            if (object.GetName() == name) {
                return &object;
            }
            for (const XFileChild& child : object.Children()) {
                // Only owned children are entered. References are skipped, so no object is visited
                // twice and a cycle cannot occur.
                if (child.object) {
                    if (const XFileData* found = Find(*child.object)) {
                        return found;
                    }
                }
            }
            return nullptr;
        }
    };
    const Walker walker{name};
    for (const auto& object : objects_) {
        if (const XFileData* found = walker.Find(*object)) {
            return found;
        }
    }
    return nullptr;
}

// Reads from the first value on and ignores any beyond count. When a later value fails, the
// elements before it have already been written to out.
bool XFileData::ReadFloats(float* out, std::size_t count) const {
    if (values_.size() < count) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const XFileValue& v = values_[i];
        // A string or a number too large for a float ends the read; the size test also protects
        // the cast below.
        if (v.kind != XFileValue::Kind::Number || std::fabs(v.number) > std::numeric_limits<float>::max()) {
            return false;
        }
        out[i] = static_cast<float>(v.number);
    }
    return true;
}

}  // namespace platform
