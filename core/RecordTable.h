#pragma once

// The pieces of an inbound record table that every library shares: how long a
// record of one type may be, and rows found by their type in one step. The
// client's states and the world model build their tables from these; what a
// row calls is theirs.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace core {

// How long a record of one type may be.
struct SizeRule {
    enum class Kind : std::uint8_t { Exactly, AtLeast };
    Kind kind = Kind::AtLeast;
    std::uint16_t length = 0;

    static constexpr SizeRule Exactly(std::size_t n) {
        return {Kind::Exactly, static_cast<std::uint16_t>(n)};
    }
    static constexpr SizeRule AtLeast(std::size_t n) {
        return {Kind::AtLeast, static_cast<std::uint16_t>(n)};
    }
    constexpr bool Accepts(std::size_t size) const {
        return kind == Kind::Exactly ? size == length : size >= length;
    }
};

// Row numbers by record type, built once. Types are kept in pages of 256 by
// their high byte (the client's records use two or three), so a lookup is a
// short scan of page tags and one load.
class RecordTypeIndex {
public:
    static constexpr std::uint16_t kNone = 0xFFFF;

    // False when the type is indexed already: its first row keeps it.
    bool Add(std::uint16_t type, std::uint16_t row) {
        Page* page = PageOf(static_cast<std::uint8_t>(type >> 8));
        if (page == nullptr) {
            page = &pages_.emplace_back();
            page->high = static_cast<std::uint8_t>(type >> 8);
            page->rows.fill(kNone);
        }
        std::uint16_t& slot = page->rows[type & 0xFFu];
        if (slot != kNone) {
            return false;
        }
        slot = row;
        return true;
    }

    // The type's row, or kNone.
    std::uint16_t Find(std::uint16_t type) const {
        const auto high = static_cast<std::uint8_t>(type >> 8);
        for (const Page& page : pages_) {
            if (page.high == high) {
                return page.rows[type & 0xFFu];
            }
        }
        return kNone;
    }

private:
    struct Page {
        std::uint8_t high = 0;
        std::array<std::uint16_t, 256> rows{};
    };

    Page* PageOf(std::uint8_t high) {
        for (Page& page : pages_) {
            if (page.high == high) {
                return &page;
            }
        }
        return nullptr;
    }

    std::vector<Page> pages_;
};

// Rows of any shape with a `type` member, appended set by set and found by
// type. A type listed twice keeps its first row; tables are built without
// such repeats, and `Repeats()` counts them for the tests that say so.
template <typename Row>
class RouteTable {
public:
    RouteTable() = default;
    explicit RouteTable(std::span<const Row> rows) { Append(rows); }

    void Append(std::span<const Row> rows) {
        for (const Row& row : rows) {
            Append(row);
        }
    }
    void Append(const Row& row) {
        if (!index_.Add(row.type, static_cast<std::uint16_t>(rows_.size()))) {
            ++repeats_;
            return;
        }
        rows_.push_back(row);
    }

    // The type's row; null when the table does not list it.
    const Row* Find(std::uint16_t type) const {
        const std::uint16_t at = index_.Find(type);
        return at == RecordTypeIndex::kNone ? nullptr : &rows_[at];
    }

    std::span<const Row> Rows() const { return rows_; }
    std::size_t Repeats() const { return repeats_; }

private:
    std::vector<Row> rows_;
    RecordTypeIndex index_;
    std::size_t repeats_ = 0;
};

}  // namespace core
