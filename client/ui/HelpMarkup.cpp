/*
 * Turns marked-up text into pieces, and the pieces into tokens that measure, wrap and draw
 * themselves. ParseMarkup runs a MarkupParser over the text for one of two dialects and two
 * character types; ParseHelpText and ParseTutorialText then make one token for each piece. To show
 * a page, a pen is handed from token to token in list order: Layout takes it, draws where it
 * stands and returns it moved on, with hovered set while the mouse is over a link. Line breaks are
 * found in that same pass, so the place of a token depends on those before it.
 */
#include "client/ui/HelpMarkup.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "client/ui/BaseHelpWindow.h"
#include "client/ui/UiRenderer.h"
#include "client/ui/Widget.h"
#include "core/ClientMessageLog.h"

namespace client {
namespace {

// Works for char and char16_t alike and does not depend on the locale.
template <typename Char>
bool IsBlank(Char c) {
    return c == Char(' ') || c == Char('\t') || c == Char('\n') || c == Char('\r') || c == Char('\v') ||
           c == Char('\f');
}

// Meant for ASCII only, since each char becomes one unit on its own.
template <typename Char>
std::basic_string<Char> Widen(std::string_view ascii) {
    return std::basic_string<Char>(ascii.begin(), ascii.end());
}

// The parse of one page: the state the tags change and the pieces so far.
template <typename Char>
class MarkupParser {
public:
    using View = std::basic_string_view<Char>;
    static constexpr std::size_t npos = View::npos;

    // The text is held as a view and must live until Run returns; the pieces hold copies. The
    // default colour is kept beside the current one so that closing tags can bring it back.
    MarkupParser(View text, MarkupDialect dialect, std::uint32_t defaultColour)
        : text_(text),
          tutorial_(dialect == MarkupDialect::kTutorial),
          defaultColour_(defaultColour),
          colour_(defaultColour) {}

    MarkupParse<Char> Run() {
        // start_ is the first character not yet dealt with. Each successful Step moves it forward,
        // which is what ends the loop.
        while (start_ < text_.size()) {
            const std::size_t p = NextDelimiter();
            if (p == npos) {
                break;
            }
            if (!Step(p)) {
                // The pieces made before the error are still returned. The result is moved out of
                // the parser, so Run serves once.
                result_.ok = false;
                return std::move(result_);
            }
        }
        if (start_ < text_.size()) {
            EmitRun(text_.size());
        }
        return std::move(result_);
    }

private:
    std::size_t NextDelimiter() const {
        for (std::size_t i = start_; i < text_.size(); ++i) {
            const Char c = text_[i];
            // Inside a link, blanks and line feeds do not split the text, so plain link text stays
            // one run that is wrapped, hovered and coloured as a whole.
            if (c == Char('<') || (!inLink_ && (c == Char(' ') || c == Char('\n')))) {
                return i;
            }
        }
        return npos;
    }

    std::size_t Find(std::string_view what, std::size_t from) const {
        if (from > text_.size()) {
            return npos;
        }
        return text_.find(View(Widen<Char>(what)), from);
    }
    bool At(std::size_t at, std::string_view what) const {
        // substr throws when it starts past the end, hence the first test. Near the end it gives a
        // shorter piece, which then does not match.
        return at <= text_.size() && text_.substr(at, what.size()) == View(Widen<Char>(what));
    }
    // Past the end this gives 0, which matches none of the characters the callers compare it with.
    Char CharAt(std::size_t at) const { return at < text_.size() ? text_[at] : Char(0); }

    // Takes the text from start_ up to end under the current state and leaves start_ for the
    // caller to move. The run may be empty, as when two tags touch.
    void EmitRun(std::size_t end) {
        MarkupPiece<Char> piece;
        piece.text = std::basic_string<Char>(text_.substr(start_, end - start_));
        piece.colour = colour_;
        piece.link = link_;
        piece.shadow = shadow_;
        result_.pieces.push_back(std::move(piece));
    }
    void Emit(typename MarkupPiece<Char>::Kind kind, std::int32_t tabX = 0) {
        MarkupPiece<Char> piece;
        piece.kind = kind;
        piece.tabX = tabX;
        result_.pieces.push_back(std::move(piece));
    }

    // Handles the delimiter at p; false at a parse error.
    bool Step(std::size_t p) {
        const Char c = text_[p];
        if (c == Char(' ')) {
            // The blank stays with the word before it: "iron ore" gives "iron " and "ore", and the
            // blank counts in the width when lines are broken.
            EmitRun(p + 1);
            start_ = p + 1;
            return true;
        }
        if (c == Char('\n')) {
            EmitRun(p);
            Emit(MarkupPiece<Char>::Kind::kNewLine);
            start_ = p + 1;
            return true;
        }
        // The text before the tag must go out first, while colour, link and shadow are still those
        // it was written under.
        EmitRun(p);
        // Help text has no s among its tag letters, so the scan passes over it and the case for s
        // below is reached by tutorial text alone.
        const std::string_view tagLetters = tutorial_ ? "ahts/" : "aht/";
        std::size_t q = p;
        // Whatever stands before the first tag letter is skipped. With a b in angle brackets
        // before "tons", the scan passes the b and both brackets and stops at the t, where Tab
        // lets the text go on as "tons". The test against 0x7F keeps a wide character such as
        // 0x0161 from being cut down to 0x61, the letter a.
        while (q < text_.size() &&
               (text_[q] > 0x7F || tagLetters.find(static_cast<char>(text_[q])) == std::string_view::npos)) {
            ++q;
        }
        if (q >= text_.size()) {
            return false;
        }
        switch (static_cast<char>(text_[q])) {
            case 'a':
                return LinkStart(q);
            case 'h':
                return Heading(q);
            case 's':
                if (CharAt(q + 1) != Char('>')) {
                    return false;
                }
                shadow_ = true;
                start_ = q + 2;
                return true;
            case 't':
                return Tab(q);
            default:
                return Close(q);
        }
    }

    // The number text between "=" and ">" of a key found from `from`; npos at a missing part.
    std::optional<std::pair<View, std::size_t>> KeyValue(std::string_view key, std::size_t from) const {
        // Each search starts where the last one hit, so the equals sign is one after the key and
        // the bracket one after that sign. "href=12" and its closing bracket give "12" and the
        // position behind the bracket, where the text goes on.
        const std::size_t k = Find(key, from);
        if (k == npos) {
            return std::nullopt;
        }
        const std::size_t e = Find("=", k);
        if (e == npos) {
            return std::nullopt;
        }
        const std::size_t g = Find(">", e);
        if (g == npos) {
            return std::nullopt;
        }
        return std::make_pair(text_.substr(e + 1, g - e - 1), g + 1);
    }

    bool LinkStart(std::size_t q) {
        const auto value = KeyValue("href", q);
        if (!value) {
            return false;
        }
        // A number of 0 leaves the run in the link colour, but Layout does not treat it as a link
        // to hover.
        link_ = ReadMarkupInt<Char>(value->first);
        colour_ = kMarkupLinkColour;
        inLink_ = true;
        start_ = value->second;
        return true;
    }

    // Moves start_ behind the next closing bracket; what stands before that bracket is ignored.
    bool HeadingEndsAt(std::size_t from) {
        const std::size_t g = Find(">", from);
        if (g == npos) {
            return false;
        }
        start_ = g + 1;
        return true;
    }

    bool Heading(std::size_t q) {
        const Char next = CharAt(q + 1);
        // A rule is complete at once: it opens nothing and takes no closing tag.
        if (next == Char('r')) {
            if (!HeadingEndsAt(q + 1)) {
                return false;
            }
            Emit(MarkupPiece<Char>::Kind::kRule);
            return true;
        }
        if (next == Char('1') || next == Char('2')) {
            // Levels 1 and 2 have fixed colours in both dialects.
            colour_ = next == Char('1') ? 0xFFFFFFFFu : 0xFFFFA800u;
            inHeading_ = true;
            return HeadingEndsAt(q + 1);
        }
        // Any other heading in tutorial text needs a blank and a colour key, while help text takes
        // whatever follows the h and keeps the current colour.
        if (tutorial_) {
            if (next != Char(' ')) {
                return false;
            }
            const auto value = KeyValue("colour", q + 1);
            if (!value) {
                return false;
            }
            colour_ = ReadMarkupColour<Char>(value->first);
            inHeading_ = true;
            start_ = value->second;
            return true;
        }
        inHeading_ = true;
        return HeadingEndsAt(q + 1);
    }

    bool Tab(std::size_t q) {
        if (!At(q, "tab")) {
            start_ = q;  // not a tag: the text goes on from this letter
            return true;
        }
        const auto value = KeyValue("pos", q);
        if (!value) {
            return false;
        }
        Emit(MarkupPiece<Char>::Kind::kTab, ReadMarkupInt<Char>(value->first));
        start_ = value->second;
        return true;
    }

    // Only one closing tag is accepted at a time: an open link must be closed before a heading,
    // and a heading before a shadow, whatever order they were opened in. Anything else ends the
    // parse with an error.
    bool Close(std::size_t q) {
        if (inLink_) {
            if (!At(q + 1, "a>")) {
                return false;
            }
            // Colours are not stacked: the page's default comes back even where the link stood
            // inside a heading.
            colour_ = defaultColour_;
            link_ = 0;
            inLink_ = false;
            // q is at the slash, so 3 skips the slash, the letter and the bracket.
            start_ = q + 3;
            return true;
        }
        if (inHeading_) {
            // Only the h is compared, so the closing tag may repeat the level or leave it out.
            if (CharAt(q + 1) != Char('h') || !HeadingEndsAt(q)) {
                return false;
            }
            colour_ = defaultColour_;
            inHeading_ = false;
            return true;
        }
        if (!tutorial_ || !shadow_ || !At(q + 1, "s>")) {
            return false;
        }
        shadow_ = false;
        start_ = q + 3;
        return true;
    }

    View text_;
    bool tutorial_;
    std::uint32_t defaultColour_;
    std::size_t start_ = 0;
    std::uint32_t colour_;
    std::int32_t link_ = 0;
    bool inLink_ = false;
    bool inHeading_ = false;
    bool shadow_ = false;
    MarkupParse<Char> result_;
};

// Gives the size of the text when it holds nothing but blanks.
template <typename Char>
std::size_t SkipBlanks(std::basic_string_view<Char> text) {
    std::size_t at = 0;
    while (at < text.size() && IsBlank(text[at])) {
        ++at;
    }
    return at;
}

}  // namespace

// Leaves at on the first character that is no digit of the base. No digits, or a value above 32
// bits, give nothing rather than a cut number. The base can be 16 at most, as letters beyond f end
// the number.
template <typename Char>
std::optional<std::uint64_t> ReadMarkupDigits(std::basic_string_view<Char> text, std::size_t& at,
                                              unsigned base) {
    std::uint64_t value = 0;
    bool any = false;
    while (at < text.size()) {
        const Char c = text[at];
        unsigned digit = 0;
        if (c >= Char('0') && c <= Char('9')) {
            digit = static_cast<unsigned>(c - Char('0'));
        } else if (c >= Char('a') && c <= Char('f')) {
            digit = static_cast<unsigned>(c - Char('a')) + 10;
        } else if (c >= Char('A') && c <= Char('F')) {
            digit = static_cast<unsigned>(c - Char('A')) + 10;
        } else {
            break;
        }
        if (digit >= base) {
            break;
        }
        value = value * base + digit;
        // Tested after each digit, so the value going into the next step is at most 0xFFFFFFFF and
        // that step cannot overflow 64 bits.
        if (value > 0xFFFFFFFFull) {
            return std::nullopt;
        }
        any = true;
        ++at;
    }
    if (!any) {
        return std::nullopt;
    }
    return value;
}

template <typename Char>
MarkupParse<Char> ParseMarkup(std::basic_string_view<Char> text, MarkupDialect dialect,
                              std::uint32_t defaultColour) {
    return MarkupParser<Char>(text, dialect, defaultColour).Run();
}

// What follows the digits is ignored, and input that cannot be read gives 0: "12px" is 12, a value
// in quotes is 0, and 2147483648 is 0 because it does not fit.
template <typename Char>
std::int32_t ReadMarkupInt(std::basic_string_view<Char> text) {
    std::size_t at = SkipBlanks(text);
    bool negative = false;
    if (at < text.size() && (text[at] == Char('-') || text[at] == Char('+'))) {
        negative = text[at] == Char('-');
        ++at;
    }
    const auto value = ReadMarkupDigits(text, at, 10);
    if (!value) {
        return 0;
    }
    // Widened before the sign is applied, so that -2147483648 is read although its positive form
    // does not fit in 32 signed bits.
    const std::int64_t signedValue =
        negative ? -static_cast<std::int64_t>(*value) : static_cast<std::int64_t>(*value);
    if (signedValue < std::numeric_limits<std::int32_t>::min() ||
        signedValue > std::numeric_limits<std::int32_t>::max()) {
        return 0;
    }
    return static_cast<std::int32_t>(signedValue);
}

// The prefix picks the base: 0x for hexadecimal, another leading 0 for octal, otherwise decimal,
// so "010" is 8. A minus sign wraps within 32 bits, so "-1" is 0xFFFFFFFF. Values too large for 32
// bits give 0.
template <typename Char>
std::uint32_t ReadMarkupColour(std::basic_string_view<Char> text) {
    std::size_t at = SkipBlanks(text);
    bool negative = false;
    if (at < text.size() && (text[at] == Char('-') || text[at] == Char('+'))) {
        negative = text[at] == Char('-');
        ++at;
    }
    unsigned base = 10;
    if (at < text.size() && text[at] == Char('0')) {
        if (at + 1 < text.size() && (text[at + 1] == Char('x') || text[at + 1] == Char('X'))) {
            std::size_t hexAt = at + 2;
            if (const auto hex = ReadMarkupDigits(text, hexAt, 16)) {
                return negative ? 0u - static_cast<std::uint32_t>(*hex) : static_cast<std::uint32_t>(*hex);
            }
            return 0;  // "0x" without digits reads as the 0 before it
        }
        // The 0 itself is not skipped and counts as a digit, so "08" reads as 0 and stops at the
        // 8.
        base = 8;
    }
    const auto value = ReadMarkupDigits(text, at, base);
    if (!value) {
        return 0;
    }
    const auto bits = static_cast<std::uint32_t>(*value);
    return negative ? 0u - bits : bits;
}

// The templates are defined here, so other files can link only to the character types listed; a
// further type needs its own lines.
template MarkupParse<char> ParseMarkup<char>(std::string_view, MarkupDialect, std::uint32_t);
template MarkupParse<char16_t> ParseMarkup<char16_t>(std::u16string_view, MarkupDialect, std::uint32_t);
template std::optional<std::uint64_t> ReadMarkupDigits<char>(std::string_view, std::size_t&, unsigned);
template std::optional<std::uint64_t> ReadMarkupDigits<char16_t>(std::u16string_view, std::size_t&, unsigned);
template std::int32_t ReadMarkupInt<char>(std::string_view);
template std::int32_t ReadMarkupInt<char16_t>(std::u16string_view);
template std::uint32_t ReadMarkupColour<char>(std::string_view);
template std::uint32_t ReadMarkupColour<char16_t>(std::u16string_view);

// --- Layout ---------------------------------------------------------------

ClipRect ClipToWidget(const Widget& widget, const ClipRect& clip) {
    // Intersects the two rectangles. Without an overlap the result is inverted rather than set to
    // zero: a clip from 0 to 100 and a widget at 150 give x0 150 and x1 100.
    const std::int32_t x = widget.GetAbsoluteX();
    const std::int32_t y = widget.GetAbsoluteY();
    return ClipRect{std::max(clip.x0, x), std::max(clip.y0, y), std::min(clip.x1, x + widget.GetWidth()),
                    std::min(clip.y1, y + widget.GetHeight())};
}

namespace {

// The borders do not count: a link at x 100 with a width of 50 is hit from 101 to 149.
bool InsideLink(const MarkupFrame& frame, const MarkupPen& pen, std::int32_t width, std::int32_t height) {
    const std::int32_t x = frame.baseX + pen.x;
    const std::int32_t y = frame.baseY + pen.y;
    return frame.mouseX > x && frame.mouseX < x + width && frame.mouseY > y && frame.mouseY < y + height;
}

// Changes a copy, so the caller has to go on with the pen returned.
MarkupPen LineBreak(MarkupPen pen, std::int32_t lineHeight) {
    pen.x = kMarkupLeftMargin;
    pen.y += lineHeight;
    pen.hovered = false;
    return pen;
}

// A one-pixel bar across the line at pen y + offset.
void DrawRule(const MarkupFrame& frame, const MarkupPen& pen, std::int32_t offset) {
    UiRenderer& renderer = TheUiRenderer();
    const std::int32_t y = frame.baseY + pen.y + offset;
    renderer.Blit(frame.baseX + kMarkupLeftMargin, y, frame.baseX + frame.lineWidth - 1, y + 1,
                  kMarkupRuleColour, renderer.DefaultTexture(), 0, 0, true, false);
}

std::int32_t TutorialFontHeight(std::int32_t font) {
    return TheUiRenderer().FontHeight(font);
}

}  // namespace

// A run that would pass the line's width moves to the next line whole; it is not split, and the
// break is made once. Hovering is worked out after the break, because only then is the run's place
// known.
MarkupPen HelpTextRun::Layout(const MarkupFrame& frame, MarkupPen pen) {
    UiRenderer& renderer = TheUiRenderer();
    const std::int32_t width = renderer.TextWidth(text_, 0, 0);
    pen.hovered = false;
    if (pen.x + width > frame.lineWidth) {
        pen = LineBreak(pen, kHelpLineHeight);
    }
    pen.hovered = link_ != 0 && InsideLink(frame, pen, width, kHelpLineHeight);
    // Drawn now, in its window's turn: a window drawn later covers it.
    renderer.Text(text_, 0, frame.baseX + pen.x, frame.baseY + pen.y, -1,
                  pen.hovered ? kMarkupHoverColour : colour_, 0, true);
    // The next run starts right behind this one, whose trailing blank is already part of the
    // width.
    pen.x += width;
    return pen;
}

bool HelpTextRun::Activate(BaseHelpWindow& owner) {
    owner.ShowHelp(link_);
    return true;
}

MarkupPen HelpTextNewLine::Layout(const MarkupFrame&, MarkupPen pen) {
    return LineBreak(pen, kHelpLineHeight);
}

MarkupPen HelpTextRule::Layout(const MarkupFrame& frame, MarkupPen pen) {
    // The bar lies 20 below the pen and the next line starts 28 below it, the same distances that
    // MarkupRule works out for a font height of 12.
    DrawRule(frame, pen, 20);
    return LineBreak(pen, 28);
}

MarkupPen HelpTextTab::Layout(const MarkupFrame&, MarkupPen pen) {
    // The position is set and not added, so a tab can also move the pen to the left.
    pen.x = x_;
    pen.hovered = false;
    return pen;
}

MarkupPen MarkupText::Layout(const MarkupFrame& frame, MarkupPen pen) {
    UiRenderer& renderer = TheUiRenderer();
    // Measuring and drawing get the same flags, so the break is decided for the style that is
    // drawn.
    const std::int32_t flags = shadow_ ? kTextShadow : 0;
    const std::int32_t width = renderer.TextWidthW(text_, font_, flags);
    const std::int32_t fontHeight = TutorialFontHeight(font_);
    pen.hovered = false;
    if (pen.x + width > frame.lineWidth) {
        // Lines stand two pixels further apart than the font is high, while the link area is only
        // as high as the font, so a mouse in the gap hovers neither line.
        pen = LineBreak(pen, fontHeight + 2);
    }
    pen.hovered = link_ != 0 && InsideLink(frame, pen, width, fontHeight);
    // Drawn now, in its window's turn: a window drawn later covers it.
    renderer.TextW(text_, font_, frame.baseX + pen.x, frame.baseY + pen.y, -1,
                   pen.hovered ? kMarkupHoverColour : colour_, flags, true);
    pen.x += width;
    return pen;
}

// Without a handler the result is false; otherwise the handler decides it.
bool MarkupText::Activate(MarkupLinkHandler handler, void* userData) {
    return handler != nullptr && handler(link_, userData);
}

MarkupPen MarkupNewLine::Layout(const MarkupFrame&, MarkupPen pen) {
    return LineBreak(pen, TutorialFontHeight(font_) + 2);
}

MarkupPen MarkupRule::Layout(const MarkupFrame& frame, MarkupPen pen) {
    const std::int32_t fontHeight = TutorialFontHeight(font_);
    DrawRule(frame, pen, fontHeight + 8);
    return LineBreak(pen, 2 * fontHeight + 4);
}

MarkupPen MarkupTab::Layout(const MarkupFrame&, MarkupPen pen) {
    pen.x = x_;
    pen.hovered = false;
    return pen;
}

// --- Token lists ----------------------------------------------------------

HelpTokens ParseHelpText(std::string_view text) {
    // A parse error is not reported here: the list simply ends with the pieces read before it.
    HelpTokens tokens;
    using Kind = MarkupPiece<char>::Kind;
    // The loop binds to a member of the temporary result, which keeps the whole result alive until
    // the loop ends, so the texts can be moved out of its pieces.
    for (MarkupPiece<char>& piece :
         ParseMarkup<char>(text, MarkupDialect::kHelp, kMarkupDefaultColour).pieces) {
        switch (piece.kind) {
            case Kind::kRun:
                tokens.push_back(
                    std::make_unique<HelpTextRun>(std::move(piece.text), piece.colour, piece.link));
                break;
            case Kind::kNewLine:
                tokens.push_back(std::make_unique<HelpTextNewLine>());
                break;
            case Kind::kRule:
                tokens.push_back(std::make_unique<HelpTextRule>());
                break;
            case Kind::kTab:
                tokens.push_back(std::make_unique<HelpTextTab>(piece.tabX));
                break;
        }
    }
    return tokens;
}

bool ParseTutorialText(std::u16string_view text, std::int32_t font, std::uint32_t defaultColour,
                       MarkupTokens& tokens) {
    tokens.clear();
    using Kind = MarkupPiece<char16_t>::Kind;
    MarkupParse<char16_t> parse = ParseMarkup<char16_t>(text, MarkupDialect::kTutorial, defaultColour);
    for (MarkupPiece<char16_t>& piece : parse.pieces) {
        switch (piece.kind) {
            case Kind::kRun:
                // The font is handed to the tokens that measure by it; a tab needs none.
                tokens.push_back(std::make_unique<MarkupText>(std::move(piece.text), piece.colour, font,
                                                              piece.link, piece.shadow));
                break;
            case Kind::kNewLine:
                tokens.push_back(std::make_unique<MarkupNewLine>(font));
                break;
            case Kind::kRule:
                tokens.push_back(std::make_unique<MarkupRule>(font));
                break;
            case Kind::kTab:
                tokens.push_back(std::make_unique<MarkupTab>(piece.tabX));
                break;
        }
    }
    // Tested after the tokens are made, so at an error the list keeps what came before it. A
    // caller must go by the result and not by whether the list is empty.
    if (!parse.ok) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogMarkupParseError, 0, "tutorial mark-up error");
    }
    return true;
}

}  // namespace client
