#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/SettingNames.h"
#include "platform/registry/Registry.h"

namespace core {

// Settings a write could not store (context: the registry's error code). The
// store keeps them: its reads still see them, and its next write carries them.
inline constexpr std::uint32_t kSettingsNotWrittenLogCode = 0x12002;

// The client's access to its product's settings key, HKEY_CURRENT_USER
// "Software\Hollowmere\<product name>", shared with the launcher and the
// installer. Outside a Scope every call opens the key afresh, so nothing is
// cached, and every read has a defined result when the key or the value is
// missing.
class SettingsStore {
public:
    class Scope;

    static constexpr std::string_view kPlaceholderProductName = "BAD_MIRELCLIENT_PRODUCT";
    // ReadString's buffer: texts of up to 254 characters and their terminator.
    static constexpr std::uint32_t kReadStringSize = 255;

    // On the real registry.
    SettingsStore();
    // On a registry of one's choosing (a headless one in tests).
    explicit SettingsStore(platform::Registry registry);
    // A copy shares the registry and the product name, not an open scope or
    // values a failed write left.
    SettingsStore(const SettingsStore& other);
    SettingsStore& operator=(const SettingsStore& other);
    // Tries once more to write what a failed write left.
    ~SettingsStore();

    // The name that forms the key, e.g. "X (CLIENT)".
    void SetProductName(std::string_view productName);
    const std::string& ProductName() const { return productName_; }
    // "Software\Hollowmere\<product name>".
    std::string KeyPath() const;

    // Creates the key when missing; true when the value was written.
    bool WriteString(std::string_view name, std::string_view text) const;
    bool WriteLong(std::string_view name, std::int32_t value) const;
    // Writes them all with one locked rewrite of the key's file; true when written.
    bool WriteValues(std::span<const platform::RegNamedValue> values) const;

    // True when the value exists, is REG_SZ and fits the buffer with its
    // terminator; a text too long fails as a whole and leaves the buffer alone.
    bool ReadStringBuf(std::string_view name, char* buffer, std::uint32_t size) const;
    // ReadStringBuf with a buffer of 255 bytes; the buffer must be at least that large.
    template <std::size_t N>
    bool ReadString(std::string_view name, char (&buffer)[N]) const {
        static_assert(N >= kReadStringSize, "ReadString fills up to 255 bytes");
        return ReadStringBuf(name, buffer, kReadStringSize);
    }

    // The stored REG_DWORD clamped to [minimum, maximum] with unsigned 32-bit
    // comparisons; the default, unclamped, when the key or value is missing
    // or the value is not a REG_DWORD.
    std::int32_t ReadLong(std::string_view name, std::int32_t minimum, std::int32_t maximum,
                          std::int32_t defaultValue) const;

    // Values whose latest write failed (as the callers named them, in the
    // order they failed) and the registry's error code of the latest failure.
    struct NotWritten {
        std::int32_t error = 0;
        std::vector<std::string> names;

        // After a write of `values` that ended with `rc`: a failure adds their
        // names and keeps its code, a success takes them out (and the code
        // with the last of them).
        void Mark(std::span<const platform::RegNamedValue> values, std::int32_t rc);
    };
    // What is not written now, told once: a later failure is told again.
    NotWritten TakeNotWritten() const;

private:
    struct Held;

    bool Query(std::string_view name, platform::RegValue& value) const;
    bool Write(std::span<const platform::RegNamedValue> values) const;
    // Writes what a failed write left, then the values; a failure is logged
    // and leaves them all for the next write. The caller holds held.mutex.
    bool Flush(Held& held, std::vector<platform::RegNamedValue> values) const;

    platform::Registry registry_;
    std::string productName_{kPlaceholderProductName};
    std::unique_ptr<Held> held_;
};

// Settings read and written together, as when the session makes and saves its
// windows. While a scope is open, the store's reads on the thread that opened
// it come from one read of the key's file, and the store's writes there are
// held in memory, where later reads see them. The end of the outermost scope
// writes them all with one locked rewrite that re-reads the file under the
// lock and changes only the values written, so what another program changed
// meanwhile in other values is kept. A scope on no store, or opened on
// another thread while one is open, does nothing: that thread reads and
// writes the key as before.
class SettingsStore::Scope {
public:
    explicit Scope(const SettingsStore* store);
    // The outermost scope writes what is held; a failure is logged under
    // kSettingsNotWrittenLogCode and its values kept for the store's next write.
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    const SettingsStore* store_;
    bool open_ = false;  // false: no store, or another thread's scope is open
};

// Values saved together. Each write of the store is a locked, synced rewrite
// of the key's file; a batch collects its writes and makes one rewrite of
// them all when committed, or when it goes out of scope uncommitted.
class SettingsBatch {
public:
    explicit SettingsBatch(const SettingsStore& store) : store_(store) {}
    ~SettingsBatch();
    SettingsBatch(const SettingsBatch&) = delete;
    SettingsBatch& operator=(const SettingsBatch&) = delete;

    void WriteString(std::string_view name, std::string_view text);
    void WriteLong(std::string_view name, std::int32_t value);
    // Writes what was collected since the last commit; true when it was written.
    [[nodiscard]] bool Commit();

private:
    const SettingsStore& store_;
    std::vector<platform::RegNamedValue> values_;
};

// The process-wide store; null before start-up creates it and after teardown.
SettingsStore* TheSettings();
void SetTheSettings(SettingsStore* settings);

// The same reads and writes on the real registry for any product name.
inline constexpr std::size_t kRegReadStringMaxLength = 258;

bool RegWriteString(std::string_view productName, std::string_view valueName, const std::string& text);
// True and the text when the value exists, is REG_SZ and has at most 258
// characters; else false with `text` unchanged.
bool RegReadString(std::string_view productName, std::string_view valueName, std::string& text);
bool RegWriteLong(std::string_view productName, std::string_view valueName, std::int32_t value);
// As SettingsStore::ReadLong.
std::int32_t RegReadLong(std::string_view productName, std::string_view valueName, std::int32_t minimum,
                         std::int32_t maximum, std::int32_t defaultValue);

}  // namespace core
