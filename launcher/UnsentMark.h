#pragma once

#include <string>
#include <string_view>

namespace launcher {

// A file beside a game's database files that says they hold a game the
// file-transfer server has not received. It is set before the client starts
// and cleared once a send succeeds, so that a failed send, a launcher that
// ended while the client ran or one that could not wait for it never lets
// the next download replace those files.
class UnsentMark {
public:
    static constexpr std::string_view kExtension = ".unsent";

    // folder: the database folder as the file system names it; name: made by
    // UnsentMarkName from the game's numbers.
    UnsentMark(std::string folder, std::string_view name);

    bool Stands() const;
    // Written whole (temporary file, flush, rename) and synced, so it outlives
    // a launcher killed right after.
    [[nodiscard]] bool Set() const;
    [[nodiscard]] bool Clear() const;

private:
    std::string folder_;
    std::string path_;
};

// Whether a path is surely not there: only "no such file" says so. Anything
// else (no permission, an I/O error) means it may be there.
bool IsSurelyAbsent(const std::string& path);

}  // namespace launcher
