#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace client {

// What help needs of the class file's table. The log-on screen attaches it;
// the world's class reader replaces the stand-ins behind it.
class HelpClassTable {
public:
    virtual ~HelpClassTable() = default;
    // 1 vehicle, 2 building, 3 weapon, 4 relic, 5 nature, 6 component; -1 missing.
    virtual std::int32_t GetClassCategory(std::int32_t classId) const = 0;
    // "Unknown object" when the class is missing.
    virtual std::string GetClassName(std::int32_t classId) const = 0;
    virtual bool GetIntProperty(std::int32_t classId, std::int32_t key, std::int32_t& value) const = 0;
    virtual bool GetFloatProperty(std::int32_t classId, std::int32_t key, float& value) const = 0;
    virtual bool GetSlotValue(std::int32_t classId, std::int32_t slot, float& value) const = 0;
};

// The session's texts and values that class descriptions show.
class HelpSessionValues {
public:
    virtual ~HelpSessionValues() = default;
    virtual std::string SizeText(float value) const = 0;
    virtual std::string RangeText(float value) const = 0;
    virtual std::string LevelText(std::int32_t level) const = 0;
    // 1, 2 and 3 run the game 2, 4 and 8 times as fast; anything else at normal speed.
    virtual std::int32_t GameSpeed() const = 0;
    // Language texts 312 to 317 for resources 0 to 5; "Bad resource" otherwise.
    virtual std::string ResourceName(std::int32_t index) const;
};

// Log codes of the help index.
inline constexpr std::uint32_t kLogHelpIndexMissing = 6400;
inline constexpr std::uint32_t kLogHelpDuplicateId = 6401;
inline constexpr std::uint32_t kLogHelpBadLine = 6402;
inline constexpr std::uint32_t kLogHelpNoMemory = 6403;

// Every help text of the current language, read from the context-help index,
// by help id: positive ids are object classes (shown after a description
// built from the class's properties), negative ids fixed pages (-15 the start
// page, -200 and below the tips of the day). Texts are returned by value.
class HelpManager {
public:
    static constexpr const char* kNoHelpText = "Sorry, no help is available for this item.";
    static constexpr const char* kDefaultSupportAddress = "support@example.invalid";
    static constexpr std::size_t kLineLimit = 4095;
    // Far above any index the help tools write; a larger one is refused unread.
    static constexpr std::size_t kFileLimit = 16 * 1024 * 1024;
    static constexpr std::size_t kMessageLimit = 255;
    static constexpr std::size_t kDescriptionLimit = 4095;
    static constexpr std::size_t kCombinedLimit = 4351;
    static constexpr std::int32_t kMeshProperty = 11;

    // Reads the index of the current language under `folder` (empty: the
    // working folder); a missing index leaves the manager empty but usable.
    explicit HelpManager(std::string folder = {}, const HelpSessionValues* session = nullptr);
    HelpManager(const HelpManager&) = delete;
    HelpManager& operator=(const HelpManager&) = delete;

    // True when every line was accepted.
    bool Load(const std::string& windowsPath);
    bool Reload() { return Load(indexPath_); }
    // The index text itself (the file reader and the fuzz target).
    bool LoadText(std::string_view bytes);
    void Clear() { entries_.clear(); }
    bool AddEntry(std::int32_t id, std::string_view text);
    // The stored text of an id, if any.
    const std::string* FindEntry(std::int32_t id) const;
    bool HasEntry(std::int32_t id) const { return FindEntry(id) != nullptr; }

    std::string GetHelpText(std::int32_t id) const;
    std::string DescribeItem(std::int32_t classId) const;
    std::string GetItemTip(std::int32_t classId) const;
    // "Help\Illustrations\<id>.png" (and "_thumb") when it can be opened.
    std::optional<std::string> GetIllustrationPath(std::int32_t id) const;
    std::optional<std::string> GetThumbnailPath(std::int32_t id) const;
    std::int32_t GetItemMeshIndex(std::int32_t classId) const;
    std::int32_t GetItemCategory(std::int32_t classId) const;

    // Not owned; set once the class file is read.
    void SetClassTable(const HelpClassTable* table) { classTable_ = table; }
    const HelpClassTable* GetClassTable() const { return classTable_; }
    void SetSessionValues(const HelpSessionValues* session) { session_ = session; }
    void SetSupportAddress(std::string address) { supportAddress_ = std::move(address); }
    const std::string& GetIndexPath() const { return indexPath_; }
    std::size_t EntryCount() const { return entries_.size(); }

    // The stored form of an entry's text: control characters become blanks,
    // "\n" a line feed, any other backslash pair a blank.
    static std::string ConvertText(std::string_view text);
    // The text without its tags, for places that show plain text.
    static std::string StripMarkup(std::string_view text);

private:
    // false for an error line.
    bool ReadLine(std::string_view line, std::int32_t& classHelps, std::int32_t& fixedHelps);
    std::optional<std::string> PicturePath(std::int32_t id, const char* suffix) const;

    std::map<std::int32_t, std::string> entries_;
    const HelpClassTable* classTable_ = nullptr;
    const HelpSessionValues* session_ = nullptr;
    std::string folder_;
    std::string indexPath_;
    std::string supportAddress_;
};

// Language texts 312 to 317 for resources 0 to 5; "Bad resource" otherwise.
std::string PieResourceName(std::int32_t index);

// The index of a language: "Assets\Languages\_ContextHelp_001.hindex".
std::string HelpIndexPath(std::int32_t language);

}  // namespace client
