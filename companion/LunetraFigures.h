#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace companion {

// The client's figures as Lunetra shows them: one value cell per query code,
// written by the polling thread and read by the window's thread. Each cell
// and the connected flag is an atomic, so a reader never sees half a value;
// a display may still mix values of two passes.
class LunetraFigures {
public:
    static constexpr std::size_t kQueryCount = 13;
    static constexpr std::size_t kRowCount = 6;
    // The codes in the order each pass asks them.
    static constexpr std::array<std::int32_t, kQueryCount> kQueryOrder = {0, 2, 3, 1, 11, 12, 9,
                                                                          8, 6, 4, 5, 10, 7};

    // "Data item" texts, in row order.
    static const char* RowName(std::size_t row);

    void Reset();
    // Stores the answer of a query code (ignored for a code not asked).
    void Store(std::int32_t code, std::int32_t value);
    std::int32_t Value(std::int32_t code) const;
    void SetConnected(bool connected) { connected_.store(connected); }
    bool Connected() const { return connected_.load(); }
    // The client process the last pass reached, answering in time or not (0
    // when it reached none).
    void SetClientProcess(std::int32_t process) { clientProcess_.store(process); }
    std::int32_t ClientProcess() const { return clientProcess_.load(); }

    // The row's value text: "n/a" while not connected, the session state's
    // text while the row's cell holds -2.
    std::string RowText(std::size_t row) const;
    std::string StatusText() const;
    static const char* StateText(std::int32_t state);

private:
    static std::size_t CellOf(std::int32_t code);

    std::array<std::atomic<std::int32_t>, kQueryCount> cells_{};
    std::atomic<bool> connected_{false};
    std::atomic<std::int32_t> clientProcess_{0};
};

}  // namespace companion
