#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace client {

// Layout modes of the text labels.
inline constexpr std::int32_t kLayoutWrapped = 0;
inline constexpr std::int32_t kLayoutOneLine = 1;
inline constexpr std::int32_t kLayoutOneLineCut = 2;

// Breaks a text into the lines of a layout mode for a widget `width` pixels
// wide; measure(text) gives a text's width in the label's font. The result
// is never empty.
template <typename Char, typename Measure>
std::vector<std::basic_string<Char>> BuildTextLines(std::basic_string_view<Char> text, std::int32_t mode,
                                                    std::int32_t width, Measure&& measure) {
    using String = std::basic_string<Char>;
    std::vector<String> lines;
    const std::size_t length = text.size();

    if (mode == kLayoutOneLineCut) {
        if (measure(text) <= width) {
            lines.emplace_back(text);
            return lines;
        }
        static constexpr Char kDots[] = {Char('.'), Char('.'), Char('.'), Char(0)};
        const std::basic_string_view<Char> dots(kDots, 3);
        const std::int32_t dotsWidth = measure(dots);
        std::size_t fitting = 0;
        while (fitting <= length && measure(text.substr(0, fitting)) + dotsWidth <= width) {
            ++fitting;
        }
        // Not even "..." fits: the whole text with the dots, cut by the clip.
        String line(fitting == 0 ? text : text.substr(0, fitting - 1));
        line.append(dots);
        lines.push_back(std::move(line));
        return lines;
    }
    if (mode != kLayoutWrapped) {
        lines.emplace_back(text);
        return lines;
    }

    // Word wrap: a blank or hyphen stays at the end of its line, so does a
    // line feed; a word wider than the line is cut after its first
    // overflowing character.
    std::size_t start = 0;
    std::size_t brk = 0;
    std::size_t i = 0;
    while (true) {
        if (i == length) {
            lines.emplace_back(text.substr(start));
            return lines;
        }
        const Char c = text[i];
        if (c == Char(' ') || c == Char('-')) {
            brk = i + 1;
        }
        if (measure(text.substr(start, i - start + 1)) > width) {
            const std::size_t end = brk != start ? brk : i + 1;
            lines.emplace_back(text.substr(start, end - start));
            start = end;
            brk = end;
            ++i;
            continue;
        }
        ++i;
        if (c == Char('\n')) {
            lines.emplace_back(text.substr(start, i - start));
            start = i;
            brk = i;
            continue;
        }
        if (i == length) {
            lines.emplace_back(text.substr(start));
            return lines;
        }
    }
}

}  // namespace client
