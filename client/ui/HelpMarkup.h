#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/ui/UiTypes.h"

namespace client {

class BaseHelpWindow;

// The two dialects of the page mark-up: 8-bit help pages (a parse error ends
// the parse silently) and UTF-16 tutorial pages (shadow tags, free heading
// colours, a parse error fails the parse).
enum class MarkupDialect { kHelp, kTutorial };

inline constexpr std::uint32_t kMarkupDefaultColour = 0xFF00C6FFu;
inline constexpr std::uint32_t kMarkupLinkColour = 0xFF00FF00u;
inline constexpr std::uint32_t kMarkupHoverColour = 0xFFFFFFFFu;
inline constexpr std::uint32_t kMarkupRuleColour = 0xFF00C6FFu;
inline constexpr std::int32_t kMarkupLeftMargin = 3;

// One piece the parser emits, in text order.
template <typename Char>
struct MarkupPiece {
    enum class Kind { kRun, kNewLine, kRule, kTab };
    Kind kind = Kind::kRun;
    std::basic_string<Char> text;
    std::uint32_t colour = 0;
    std::int32_t link = 0;
    bool shadow = false;
    std::int32_t tabX = 0;
};

template <typename Char>
struct MarkupParse {
    std::vector<MarkupPiece<Char>> pieces;
    // False at a parse error; the pieces before it are kept.
    bool ok = true;
};

// Splits a page into runs, line breaks, rules and tabs.
template <typename Char>
MarkupParse<Char> ParseMarkup(std::basic_string_view<Char> text, MarkupDialect dialect,
                              std::uint32_t defaultColour);

// A signed decimal after optional blanks; 0 without digits or when it does
// not fit 32 bits.
template <typename Char>
std::int32_t ReadMarkupInt(std::basic_string_view<Char> text);
// The digits of a number in a base from `at` (moved past them); nothing when
// there are none or the value exceeds 32 bits.
template <typename Char>
std::optional<std::uint64_t> ReadMarkupDigits(std::basic_string_view<Char> text, std::size_t& at,
                                              unsigned base);
// Unsigned 32 bits; "0x" hexadecimal, a leading 0 octal, else decimal; 0 when
// unreadable or too large.
template <typename Char>
std::uint32_t ReadMarkupColour(std::basic_string_view<Char> text);

// The part of a clip rectangle a widget covers.
class Widget;
ClipRect ClipToWidget(const Widget& widget, const ClipRect& clip);

// Where a token leaves the pen, and whether it is a link under the pointer.
struct MarkupPen {
    std::int32_t x = kMarkupLeftMargin;
    std::int32_t y = 0;
    bool hovered = false;
};

// The frame's fixed values a token is laid out against.
struct MarkupFrame {
    std::int32_t baseX = 0;
    std::int32_t baseY = 0;
    std::int32_t lineWidth = 0;
    std::int32_t mouseX = 0;
    std::int32_t mouseY = 0;
};

// --- Help dialect ---------------------------------------------------------

class HelpTextElement {
public:
    virtual ~HelpTextElement() = default;
    // Places and draws the token at the pen; returns the new pen.
    virtual MarkupPen Layout(const MarkupFrame& frame, MarkupPen pen) = 0;
    virtual bool Activate(BaseHelpWindow&) { return false; }
};

class HelpTextRun final : public HelpTextElement {
public:
    HelpTextRun(std::string text, std::uint32_t colour, std::int32_t link)
        : text_(std::move(text)), colour_(colour), link_(link) {}
    MarkupPen Layout(const MarkupFrame& frame, MarkupPen pen) override;
    // Shows the linked page in the owner.
    bool Activate(BaseHelpWindow& owner) override;
    const std::string& GetText() const { return text_; }
    std::uint32_t GetColour() const { return colour_; }
    std::int32_t GetLink() const { return link_; }

private:
    std::string text_;
    std::uint32_t colour_;
    std::int32_t link_;
};

class HelpTextNewLine final : public HelpTextElement {
public:
    MarkupPen Layout(const MarkupFrame& frame, MarkupPen pen) override;
};

class HelpTextRule final : public HelpTextElement {
public:
    MarkupPen Layout(const MarkupFrame& frame, MarkupPen pen) override;
};

class HelpTextTab final : public HelpTextElement {
public:
    explicit HelpTextTab(std::int32_t x) : x_(x) {}
    MarkupPen Layout(const MarkupFrame& frame, MarkupPen pen) override;
    std::int32_t GetX() const { return x_; }

private:
    std::int32_t x_;
};

using HelpTokens = std::vector<std::unique_ptr<HelpTextElement>>;

inline constexpr std::int32_t kHelpLineHeight = 14;

// Parses a help page; the tokens parsed before an error are kept.
HelpTokens ParseHelpText(std::string_view text);

// --- Tutorial dialect -----------------------------------------------------

using MarkupLinkHandler = bool (*)(std::int32_t link, void* userData);

class MarkupToken {
public:
    virtual ~MarkupToken() = default;
    virtual MarkupPen Layout(const MarkupFrame& frame, MarkupPen pen) = 0;
    virtual bool Activate(MarkupLinkHandler, void*) { return false; }
};

class MarkupText final : public MarkupToken {
public:
    MarkupText(std::u16string text, std::uint32_t colour, std::int32_t font, std::int32_t link, bool shadow)
        : text_(std::move(text)), colour_(colour), font_(font), link_(link), shadow_(shadow) {}
    MarkupPen Layout(const MarkupFrame& frame, MarkupPen pen) override;
    bool Activate(MarkupLinkHandler handler, void* userData) override;
    const std::u16string& GetText() const { return text_; }
    std::uint32_t GetColour() const { return colour_; }
    std::int32_t GetFont() const { return font_; }
    std::int32_t GetLink() const { return link_; }
    bool GetShadow() const { return shadow_; }

private:
    std::u16string text_;
    std::uint32_t colour_;
    std::int32_t font_;
    std::int32_t link_;
    bool shadow_;
};

class MarkupNewLine final : public MarkupToken {
public:
    explicit MarkupNewLine(std::int32_t font) : font_(font) {}
    MarkupPen Layout(const MarkupFrame& frame, MarkupPen pen) override;

private:
    std::int32_t font_;
};

class MarkupRule final : public MarkupToken {
public:
    explicit MarkupRule(std::int32_t font) : font_(font) {}
    MarkupPen Layout(const MarkupFrame& frame, MarkupPen pen) override;

private:
    std::int32_t font_;
};

class MarkupTab final : public MarkupToken {
public:
    explicit MarkupTab(std::int32_t x) : x_(x) {}
    MarkupPen Layout(const MarkupFrame& frame, MarkupPen pen) override;

private:
    std::int32_t x_;
};

using MarkupTokens = std::vector<std::unique_ptr<MarkupToken>>;

inline constexpr std::uint32_t kLogMarkupParseError = 7424;

// Parses a tutorial page in a font; a parse error logs 7424 and gives false,
// keeping the tokens parsed before it.
bool ParseTutorialText(std::u16string_view text, std::int32_t font, std::uint32_t defaultColour,
                       MarkupTokens& tokens);

}  // namespace client
