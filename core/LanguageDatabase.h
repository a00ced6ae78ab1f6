#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// One loaded language: up to 3000 texts by identifier, each kept both in the
// file's own form and converted to the other, so either kind of request is
// answered. The base class is the empty language: every look-up gives
// "BadString" and every store is refused.
class Language {
public:
    static constexpr std::int32_t kMaxStrings = 3000;

    explicit Language(std::int32_t slot) : slot_(slot) {}
    virtual ~Language() = default;
    Language(const Language&) = delete;
    Language& operator=(const Language&) = delete;

    virtual bool IsWide() const { return false; }
    virtual std::int32_t StringCount() const { return 0; }
    virtual const char* GetAnsi(std::int32_t id) const;
    virtual const char16_t* GetWide(std::int32_t id) const;
    virtual bool HasAnsi(std::int32_t) const { return false; }
    virtual bool HasWide(std::int32_t) const { return false; }
    virtual bool SetAnsi(std::int32_t, std::string_view) { return false; }
    virtual bool SetWide(std::int32_t, std::u16string_view) { return false; }

    std::int32_t slot() const { return slot_; }
    const std::string& friendlyName() const { return friendlyName_; }
    void SetFriendlyName(std::string name) { friendlyName_ = std::move(name); }
    // Grows by 3 x length + 3 for every text stored (a statistic of the load).
    std::int32_t memoryCount() const { return memoryCount_; }

protected:
    void AddMemory(std::size_t length);

private:
    std::int32_t slot_;
    std::string friendlyName_ = "No friendly name";
    std::int32_t memoryCount_ = 0;
};

// The texts of a loaded language in both forms; the subclass decides which
// form a file stores.
class StoredLanguage : public Language {
public:
    explicit StoredLanguage(std::int32_t slot);

    std::int32_t StringCount() const override { return count_; }
    const char* GetAnsi(std::int32_t id) const override;
    const char16_t* GetWide(std::int32_t id) const override;
    bool HasAnsi(std::int32_t id) const override { return Holds(id); }
    bool HasWide(std::int32_t id) const override { return Holds(id); }

protected:
    // Replaces the text of id; false (and the id empty) when it cannot be stored.
    bool Store(std::int32_t id, std::string narrow, std::u16string wide, std::size_t ownLength);

private:
    struct Entry {
        bool present = false;
        std::string narrow;
        std::u16string wide;
    };
    bool Holds(std::int32_t id) const;

    std::vector<Entry> entries_;
    std::int32_t count_ = 0;
};

// Texts from an ALANG file; the wide copies are widened byte by byte.
class AnsiLanguage final : public StoredLanguage {
public:
    using StoredLanguage::StoredLanguage;
    bool SetAnsi(std::int32_t id, std::string_view text) override;
};

// Texts from a WLANG file; the narrow copies have '?' for characters above 255.
class WideLanguage final : public StoredLanguage {
public:
    using StoredLanguage::StoredLanguage;
    bool IsWide() const override { return true; }
    bool SetWide(std::int32_t id, std::u16string_view text) override;
};

// Where the database reports a problem: the launcher and the update client
// write these to their language error log; the game client ignores them.
// number is a line number (isLineNumber) or a text identifier, -1 for neither.
using LanguageErrorSink = std::function<void(std::int32_t number, std::int32_t slot, std::string_view context,
                                             std::string_view message, bool isLineNumber)>;

// The languages of the installation, eight slots over one folder of language
// files "_MirelLang_%03d.ALANG" (Windows-1252) or ".WLANG" (UTF-16 LE with
// byte-order mark). A look-up never fails: a bad slot, an empty slot or a
// missing text gives "BadString".
class LanguageDatabase {
public:
    static constexpr std::int32_t kSlotCount = 8;
    static constexpr std::int32_t kDefaultSlot = 1;
    // Longer lines keep their first 1023 characters; the rest is dropped.
    static constexpr std::size_t kMaxLine = 1023;
    static constexpr std::size_t kMaxFolderName = 235;
    // A language file larger than this is refused unread.
    static constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

    enum SlotKindValue : std::int32_t { kBadSlot = 0, kEmptySlot = 1, kAnsiSlot = 2, kWideSlot = 3 };

    explicit LanguageDatabase(std::string folderName);
    ~LanguageDatabase();
    LanguageDatabase(const LanguageDatabase&) = delete;
    LanguageDatabase& operator=(const LanguageDatabase&) = delete;

    void SetErrorSink(LanguageErrorSink sink) { sink_ = std::move(sink); }

    // Every slot from its ALANG file, else its WLANG file; true when the default slot holds a language.
    bool LoadAll();
    // A new language from the slot's file; on success it replaces the slot's
    // language, on failure the slot is unchanged.
    bool LoadAnsiLanguage(std::int32_t slot);
    bool LoadWideLanguage(std::int32_t slot);

    // The texts belong to the database and stay valid until the slot's
    // language is replaced or the database destroyed.
    const char* getANSIString(std::int32_t slot, std::int32_t id) const;
    const char16_t* getWIDEString(std::int32_t slot, std::int32_t id) const;

    std::int32_t SlotKind(std::int32_t slot) const;
    bool SlotHasStrings(std::int32_t slot) const;
    std::int32_t CountAnsiLanguages() const { return CountSlotsOfKind(kAnsiSlot); }
    std::int32_t CountWideLanguages() const { return CountSlotsOfKind(kWideSlot); }
    std::int32_t CountSlotsOfKind(std::int32_t kind) const;
    std::int32_t BytesUsed() const;
    // "(No Friendly)" for a bad or empty slot or one without texts.
    const char* FriendlyName(std::int32_t slot) const;
    bool HasAnsi(std::int32_t slot, std::int32_t id) const;
    bool HasWide(std::int32_t slot, std::int32_t id) const;

    const std::string& folderName() const { return folderName_; }

private:
    const Language* At(std::int32_t slot) const;
    std::string FilePath(std::int32_t slot, const char* extension) const;
    void Report(std::int32_t number, std::int32_t slot, std::string_view context, std::string_view message,
                bool isLineNumber) const;

    std::string folderName_;
    std::array<std::unique_ptr<Language>, kSlotCount> slots_;
    LanguageErrorSink sink_;
};

// The process-wide database. Create returns the load status flag: true once
// the database is constructed. Destroy deletes it with every language.
bool CreateLanguageDatabase(const std::string& folderName);
void DestroyLanguageDatabase();
LanguageDatabase* TheLanguageDatabase();

// Look-ups on the process-wide database ("BadString" when there is none).
const char* getANSIString(std::int32_t slot, std::int32_t id);
const char16_t* getWIDEString(std::int32_t slot, std::int32_t id);

}  // namespace core
