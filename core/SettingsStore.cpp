/*
 * Reads and writes a product's settings under the current user's registry key, with a layer in
 * memory that groups writes and retries what a failed Flush left. A write made on the thread that
 * has a scope open waits in pending until the outermost scope ends; other writes go to the
 * registry at once, together with whatever is in unsaved. Reads look at the newest source first:
 * pending, unsaved, then the key or the scope's one read of it. The mutex in Held guards these
 * lists. The free Reg functions at the end work on the registry directly and see none of this
 * memory.
 */
#include "core/SettingsStore.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

#include "core/ClientMessageLog.h"
#include "platform/registry/RegistryName.h"

namespace core {
namespace {

using namespace platform::reg;

// Not owned: SetTheSettings swaps the pointer and deletes nothing, so whoever sets it must keep
// the store alive while others may use it.
std::atomic<SettingsStore*> gSettings{nullptr};

std::string ProductKeyPath(std::string_view productName) {
    std::string path = "Software\\";
    path += kMakerName;
    path += '\\';
    path += productName;
    return path;
}

// Returns the code of the first step that fails, so that callers can keep the cause and not just a
// yes or no.
std::int32_t SetKeyValues(const platform::Registry& registry, const std::string& keyPath,
                          std::span<const platform::RegNamedValue> values) {
    platform::RegKey key;
    std::int32_t rc = registry.CreateKey(HKEY_CURRENT_USER, keyPath, key);
    return rc != ERROR_SUCCESS ? rc : key.SetValues(values);
}

bool WriteKeyValues(const platform::Registry& registry, const std::string& keyPath,
                    std::span<const platform::RegNamedValue> values) {
    return SetKeyValues(registry, keyPath, values) == ERROR_SUCCESS;
}

bool WriteValue(const platform::Registry& registry, const std::string& keyPath, std::string_view name,
                platform::RegValue value) {
    const platform::RegNamedValue one{std::string(name), std::move(value)};
    return WriteKeyValues(registry, keyPath, std::span(&one, 1));
}

bool ReadValue(const platform::Registry& registry, const std::string& keyPath, std::string_view name,
               platform::RegValue& value) {
    platform::RegKey key;
    return registry.OpenKey(HKEY_CURRENT_USER, keyPath, KEY_READ, key) == ERROR_SUCCESS &&
           key.QueryValue(name, value) == ERROR_SUCCESS;
}

// Raise to the minimum, then lower to the maximum, both unsigned: a negative
// value counts as large, and a maximum below the minimum wins.
std::int32_t ClampUnsigned(std::uint32_t value, std::int32_t minimum, std::int32_t maximum) {
    // Stored -1 with a range of 0 to 100 is 4294967295 here and gives 100. Stored 5 with a minimum
    // of 10 and a maximum of 3 is first raised to 10 and then gives 3.
    const auto low = static_cast<std::uint32_t>(minimum);
    const auto high = static_cast<std::uint32_t>(maximum);
    if (value <= low) {
        value = low;
    }
    if (value >= high) {
        return maximum;
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t ReadLongFrom(const platform::Registry& registry, const std::string& keyPath,
                          std::string_view name, std::int32_t minimum, std::int32_t maximum,
                          std::int32_t defaultValue) {
    platform::RegValue value;
    if (!ReadValue(registry, keyPath, name, value) || value.type != REG_DWORD) {
        return defaultValue;
    }
    return ClampUnsigned(value.number, minimum, maximum);
}

// A value the registry takes.
bool Storable(const platform::RegNamedValue& value) {
    // Sizes are in bytes and leave out the terminator. Types other than these two are refused,
    // whatever their size.
    return value.name.size() <= kMaxValueNameLength && value.value.text.size() <= kMaxValueDataSize &&
           (value.value.type == REG_SZ || value.value.type == REG_DWORD);
}

// Puts the value into the list, replacing an earlier one of the same name.
void Keep(std::vector<platform::RegNamedValue>& list, platform::RegNamedValue value) {
    // A replaced value stays at its old place under the name first used, so repeated failures of
    // one setting do not make the list grow.
    for (platform::RegNamedValue& kept : list) {
        if (platform::RegistryName::Equal(kept.name, value.name)) {
            kept.value = std::move(value.value);
            return;
        }
    }
    list.push_back(std::move(value));
}

// The latest value of that name in the list.
const platform::RegValue* Latest(const std::vector<platform::RegNamedValue>& list, std::string_view name) {
    // Searched from the back because pending may hold one name several times. The pointer leads
    // into the list and is good only until the list changes, so Query copies the value while it
    // holds the lock.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (platform::RegistryName::Equal(it->name, name)) {
            return &it->value;
        }
    }
    return nullptr;
}

}  // namespace

// What the store keeps in memory: the open scope's read of the key and its
// held writes, and what a failed write left. All of it under `mutex`.
struct SettingsStore::Held {
    // Not recursive: code that holds it may call Flush, which takes no lock, but not Write or
    // Query, which do.
    std::mutex mutex;
    std::thread::id owner;  // the thread whose scope is open
    // Open scopes nested on the owner's thread; `owner` means something only while this is above
    // zero.
    std::int32_t depth = 0;
    // Tells a key that was read and had no values from one not read yet.
    bool read = false;
    std::unordered_map<std::string, platform::RegValue> values;  // by folded name, when `read`
    std::vector<platform::RegNamedValue> pending;                // written in the scope, in order
    // Values of a failed Flush, one per name. They outlast the scope and are visible to reads on
    // every thread.
    std::vector<platform::RegNamedValue> unsaved;
    NotWritten notWritten;  // for TakeNotWritten

    bool OwnedHere() const { return depth > 0 && owner == std::this_thread::get_id(); }
};

// If A and B fail with code 5, the record holds both names and 5. A later success for A leaves B
// and 5; a success for B then empties the list and sets the code back to 0. Names are compared as
// the registry compares them, so one setting is listed once even if callers spell it differently.
void SettingsStore::NotWritten::Mark(std::span<const platform::RegNamedValue> values, std::int32_t rc) {
    for (const platform::RegNamedValue& value : values) {
        const auto same = [&value](const std::string& name) {
            return platform::RegistryName::Equal(name, value.name);
        };
        const auto found = std::find_if(names.begin(), names.end(), same);
        if (rc == ERROR_SUCCESS && found != names.end()) {
            names.erase(found);
        } else if (rc != ERROR_SUCCESS && found == names.end()) {
            names.push_back(value.name);
        }
    }
    if (rc != ERROR_SUCCESS) {
        error = rc;
    } else if (names.empty()) {
        error = ERROR_SUCCESS;
    }
}

SettingsStore::SettingsStore() : held_(std::make_unique<Held>()) {}

SettingsStore::SettingsStore(platform::Registry registry)
    : registry_(std::move(registry)), held_(std::make_unique<Held>()) {}

// The copy gets its own Held, so the two stores lock separately and neither writes the other's
// leftovers.
SettingsStore::SettingsStore(const SettingsStore& other)
    : registry_(other.registry_), productName_(other.productName_), held_(std::make_unique<Held>()) {}

SettingsStore& SettingsStore::operator=(const SettingsStore& other) {
    if (this != &other) {
        std::lock_guard lock(held_->mutex);
        registry_ = other.registry_;
        productName_ = other.productName_;
        // The scope's read belongs to the key named before; dropping it makes the next read in an
        // open scope fetch the new one.
        held_->read = false;
        held_->values.clear();
    }
    return *this;
}

SettingsStore::~SettingsStore() {
    // Given no values of its own, Flush only retries what is in unsaved, and does not touch the
    // registry when that is empty.
    std::lock_guard lock(held_->mutex);
    (void)Flush(*held_, {});
}

void SettingsStore::SetProductName(std::string_view productName) {
    std::lock_guard lock(held_->mutex);
    productName_ = productName;
    // The values were read from the old product's key and must not answer for the new one.
    held_->read = false;
    held_->values.clear();
}

std::string SettingsStore::KeyPath() const {
    return ProductKeyPath(productName_);
}

bool SettingsStore::WriteString(std::string_view name, std::string_view text) const {
    const platform::RegNamedValue one{std::string(name), platform::RegValue{REG_SZ, std::string(text), 0}};
    return Write(std::span(&one, 1));
}

// The cast keeps the bit pattern: -1 is stored as 4294967295, which is also the form ClampUnsigned
// compares when it is read back.
bool SettingsStore::WriteLong(std::string_view name, std::int32_t value) const {
    const platform::RegNamedValue one{std::string(name),
                                      platform::RegValue{REG_DWORD, {}, static_cast<std::uint32_t>(value)}};
    return Write(std::span(&one, 1));
}

bool SettingsStore::WriteValues(std::span<const platform::RegNamedValue> values) const {
    return Write(values);
}

bool SettingsStore::Write(std::span<const platform::RegNamedValue> values) const {
    // The registry refuses a whole write for one such value: it is refused
    // here, as the registry refuses it, rather than spoil the scope's write or
    // stay among what a failed write left.
    if (!std::all_of(values.begin(), values.end(), Storable)) {
        // One unfit value refuses the whole span. This happens before Mark, so the false result is
        // the only sign of it, and nothing is kept for a retry.
        return false;
    }
    Held& held = *held_;
    std::lock_guard lock(held.mutex);
    // Here true means held, not written. Whether the registry took the values shows only when the
    // outermost scope ends, through the log and TakeNotWritten.
    if (held.OwnedHere()) {
        held.pending.insert(held.pending.end(), values.begin(), values.end());
        return true;
    }
    if (held.unsaved.empty()) {
        const std::int32_t rc = SetKeyValues(registry_, KeyPath(), values);
        held.notWritten.Mark(values, rc);
        return rc == ERROR_SUCCESS;
    }
    return Flush(held, std::vector<platform::RegNamedValue>(values.begin(), values.end()));
}

bool SettingsStore::Flush(Held& held, std::vector<platform::RegNamedValue> values) const {
    // What a failed write left goes first, so that the newer values win.
    values.insert(values.begin(), std::make_move_iterator(held.unsaved.begin()),
                  std::make_move_iterator(held.unsaved.end()));
    // Its elements were moved out above. Emptying it before the write lets a failure refill it
    // through Keep without doubles.
    held.unsaved.clear();
    if (values.empty()) {
        return true;
    }
    const std::int32_t rc = SetKeyValues(registry_, KeyPath(), values);
    held.notWritten.Mark(values, rc);
    if (rc == ERROR_SUCCESS) {
        // Another thread's write can come through here while a scope is open and has read the key.
        // Without this update the scope would go on seeing the old values.
        if (held.read) {
            for (platform::RegNamedValue& value : values) {
                held.values[platform::RegistryName::Fold(value.name)] = std::move(value.value);
            }
        }
        return true;
    }
    ClientMessageLog::Log(TheLog(), kSettingsNotWrittenLogCode, static_cast<std::uint32_t>(rc),
                          "settings: %zu values not written to %s", values.size(), KeyPath().c_str());
    // Walked in order, so the last value of a name stays. If unsaved held a width of 800 and the
    // scope wrote 1024, only 1024 is left for the next try.
    for (platform::RegNamedValue& value : values) {
        Keep(held.unsaved, std::move(value));
    }
    return false;
}

bool SettingsStore::Query(std::string_view name, platform::RegValue& value) const {
    Held& held = *held_;
    std::lock_guard lock(held.mutex);
    const bool owned = held.OwnedHere();
    // Held writes are seen only by the thread whose scope is open; other threads go on reading
    // what is stored until the scope ends.
    const platform::RegValue* found = owned ? Latest(held.pending, name) : nullptr;
    if (found == nullptr) {
        // These come before the key because they are newer than what it holds, on any thread.
        found = Latest(held.unsaved, name);
    }
    if (found != nullptr) {
        value = *found;
        return true;
    }
    if (!owned) {
        return ReadValue(registry_, KeyPath(), name, value);
    }
    // The first read that the lists cannot answer fetches all the key's values; later reads in the
    // scope are served from the map without opening the key.
    if (!held.read) {
        platform::RegKey key;
        std::vector<std::pair<std::string, platform::RegValue>> values;
        const std::int32_t rc = registry_.OpenKey(HKEY_CURRENT_USER, KeyPath(), KEY_READ, key);
        // A missing key is read as one without values; one that cannot be
        // read now is tried again by each read, as outside a scope.
        if ((rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) ||
            (rc == ERROR_SUCCESS && key.Values(values) != ERROR_SUCCESS)) {
            return ReadValue(registry_, KeyPath(), name, value);
        }
        for (auto& [valueName, stored] : values) {
            held.values.emplace(platform::RegistryName::Fold(valueName), std::move(stored));
        }
        // Also set when the key is missing, so that the scope does not try to open it again for
        // each setting.
        held.read = true;
    }
    // The map is filled under folded names, so the lookup must fold as well or it would miss other
    // spellings.
    const auto it = held.values.find(platform::RegistryName::Fold(name));
    if (it == held.values.end()) {
        return false;
    }
    value = it->second;
    return true;
}

SettingsStore::NotWritten SettingsStore::TakeNotWritten() const {
    Held& held = *held_;
    std::lock_guard lock(held.mutex);
    // Only the report is emptied. The values in unsaved stay and are still retried, and a further
    // failure lists their names again.
    return std::exchange(held.notWritten, {});
}

// The scope keeps a plain pointer, so the store must outlive it.
SettingsStore::Scope::Scope(const SettingsStore* store) : store_(store) {
    if (store == nullptr) {
        return;
    }
    Held& held = *store->held_;
    std::lock_guard lock(held.mutex);
    if (held.depth == 0) {
        held.owner = std::this_thread::get_id();
    } else if (!held.OwnedHere()) {
        return;
    }
    ++held.depth;
    open_ = true;
}

SettingsStore::Scope::~Scope() {
    if (!open_) {
        return;
    }
    Held& held = *store_->held_;
    std::lock_guard lock(held.mutex);
    // An inner scope writes nothing at its end; its values stay in pending for the outermost one.
    if (--held.depth > 0) {
        return;
    }
    (void)store_->Flush(held, std::exchange(held.pending, {}));
    // Done after the write, and whether or not it succeeded. The next scope then reads the key
    // afresh and sees what other programs changed.
    held.owner = {};
    held.read = false;
    held.values.clear();
}

SettingsBatch::~SettingsBatch() {
    // Uncommitted values still reach the store; a failure here has no one to tell.
    (void)Commit();
}

void SettingsBatch::WriteString(std::string_view name, std::string_view text) {
    values_.push_back({std::string(name), platform::RegValue{REG_SZ, std::string(text), 0}});
}

void SettingsBatch::WriteLong(std::string_view name, std::int32_t value) {
    values_.push_back(
        {std::string(name), platform::RegValue{REG_DWORD, {}, static_cast<std::uint32_t>(value)}});
}

// Goes through WriteValues, so inside a scope true means only that the values are held, and one
// value the store refuses takes the whole batch with it.
bool SettingsBatch::Commit() {
    if (values_.empty()) {
        return true;
    }
    const bool written = store_.WriteValues(values_);
    // Cleared on failure too, so the destructor does not send the same values a second time.
    values_.clear();
    return written;
}

bool SettingsStore::ReadStringBuf(std::string_view name, char* buffer, std::uint32_t size) const {
    if (buffer == nullptr) {
        return false;
    }
    platform::RegValue value;
    // The text must be shorter than the buffer to leave room for the terminator: with a size of
    // 255, 254 characters fit and 255 fail. A size of 0 always fails.
    if (!Query(name, value) || value.type != REG_SZ || value.text.size() >= size) {
        return false;
    }
    std::memcpy(buffer, value.text.data(), value.text.size());
    buffer[value.text.size()] = '\0';
    return true;
}

// Unlike RegReadLong this goes through Query, so it sees values that are held or still unsaved.
std::int32_t SettingsStore::ReadLong(std::string_view name, std::int32_t minimum, std::int32_t maximum,
                                     std::int32_t defaultValue) const {
    platform::RegValue value;
    if (!Query(name, value) || value.type != REG_DWORD) {
        return defaultValue;
    }
    return ClampUnsigned(value.number, minimum, maximum);
}

SettingsStore* TheSettings() {
    return gSettings.load();
}

void SetTheSettings(SettingsStore* settings) {
    gSettings.store(settings);
}

// Uses a registry object of its own rather than TheSettings. The value is not held by an open
// scope, and a failure is neither recorded nor retried.
bool RegWriteString(std::string_view productName, std::string_view valueName, const std::string& text) {
    return WriteValue(platform::Registry(), ProductKeyPath(productName), valueName,
                      platform::RegValue{REG_SZ, text, 0});
}

bool RegReadString(std::string_view productName, std::string_view valueName, std::string& text) {
    // Read into a local first, so `text` is touched only once type and length have passed.
    platform::RegValue value;
    if (!ReadValue(platform::Registry(), ProductKeyPath(productName), valueName, value) ||
        value.type != REG_SZ || value.text.size() > kRegReadStringMaxLength) {
        return false;
    }
    // The text as a C string would read it.
    text.assign(value.text.c_str());
    return true;
}

bool RegWriteLong(std::string_view productName, std::string_view valueName, std::int32_t value) {
    return WriteValue(platform::Registry(), ProductKeyPath(productName), valueName,
                      platform::RegValue{REG_DWORD, {}, static_cast<std::uint32_t>(value)});
}

std::int32_t RegReadLong(std::string_view productName, std::string_view valueName, std::int32_t minimum,
                         std::int32_t maximum, std::int32_t defaultValue) {
    return ReadLongFrom(platform::Registry(), ProductKeyPath(productName), valueName, minimum, maximum,
                        defaultValue);
}

}  // namespace core
