#pragma once
// Persistent store: text key -> 32-bit signed integer.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace smile {

class IntStore {
public:
    virtual ~IntStore() = default;
    virtual bool has(const std::string& key) const = 0;
    /// The stored integer, or 0 when the key is absent.
    virtual std::int32_t get(const std::string& key) const = 0;
    /// The stored integer, or `fallback` when the key is absent (a setting that defaults to on).
    std::int32_t getOr(const std::string& key, std::int32_t fallback) const { return has(key) ? get(key) : fallback; }
    /// Stores the value. A write of the value already stored touches no disk; a write that
    /// changes it is durable when the call returns.
    virtual void set(const std::string& key, std::int32_t value) = 0;
    /// Takes the key out; taking out an absent key touches no disk. Same durability as set().
    virtual void erase(const std::string& key) = 0;
    /// Stores the value only when the key is absent or holds less, and returns what the key
    /// holds afterwards. A store on disk reads and writes inside one transaction, so a value
    /// another program raised meanwhile is never lowered. Same durability as set().
    virtual std::int32_t raise(const std::string& key, std::int32_t value) {
        if (!has(key) || get(key) < value) set(key, value);
        return get(key);
    }
    /// Every key and value, for dumps.
    virtual std::map<std::string, std::int32_t> all() const = 0;
    /// Grows with every change: while it stays the same, nothing read from the store has
    /// changed. Nothing when the store cannot tell; then read it afresh.
    virtual std::optional<std::uint64_t> revision() const { return std::nullopt; }
};

/// In-memory store for tests and throw-away runs.
class MemoryStore : public IntStore {
public:
    bool has(const std::string& key) const override { return values_.count(key) != 0; }
    std::int32_t get(const std::string& key) const override {
        auto it = values_.find(key);
        return it == values_.end() ? 0 : it->second;
    }
    void set(const std::string& key, std::int32_t value) override {
        auto [it, added] = values_.try_emplace(key, value);
        if (added || it->second != value) ++changes_;
        it->second = value;
        ++writes_;
    }
    void erase(const std::string& key) override {
        if (values_.erase(key) == 0) return;
        ++changes_;
        ++writes_;
    }
    std::map<std::string, std::int32_t> all() const override { return values_; }
    std::optional<std::uint64_t> revision() const override { return changes_; }
    int writes() const { return writes_; }

private:
    std::map<std::string, std::int32_t> values_;
    int writes_ = 0;
    std::uint64_t changes_ = 0;
};

}  // namespace smile
