/*
 * Keeps decoded pictures by key, beside a count of entries per asset that lets holdsFor answer
 * without a scan. Both maps change together under one mutex: put and hold add to them, while take,
 * dropUnheld and expire remove through forget.
 */
#include "platform/sdl/ReadAhead.hpp"

#include <utility>

namespace smile {

void ReadAhead::put(const std::string& key, const std::string& asset, DecodedPicture picture, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    // On a duplicate key the earlier picture and its read time stay, the new picture is discarded
    // and the count must not rise.
    if (held_.try_emplace(key, Held{std::move(picture), now, asset}).second) ++perAsset_[asset];
}

void ReadAhead::hold(const std::string& key, const std::string& asset, DecodedPicture picture, Hold group) {
    std::lock_guard lock(mutex_);
    if (held_.try_emplace(key, Held{std::move(picture), Clock::now(), asset, group}).second) ++perAsset_[asset];
}

bool ReadAhead::holdAgain(const std::string& key, Hold group) {
    std::lock_guard lock(mutex_);
    auto it = held_.find(key);
    // A picture already held keeps its first group, so releasing another group leaves it held.
    if (it == held_.end() || it->second.held != Hold::None) return false;
    it->second.held = group;
    return true;
}

std::vector<std::string> ReadAhead::release(Hold group, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> released;
    for (auto& [key, h] : held_)
        if (h.held == group) {
            h.held = Hold::None;
            // Without a fresh time, a picture held longer than kKeep would go at the next expire.
            h.read = now;
            released.push_back(key);
        }
    return released;
}

void ReadAhead::dropUnheld(const std::vector<std::string>& keys) {
    std::lock_guard lock(mutex_);
    for (const std::string& key : keys)
        if (auto it = held_.find(key); it != held_.end() && it->second.held == Hold::None) forget(it);
}

// The caller must already hold mutex_. With two entries of one asset the count goes 2, 1, then is
// erased at 0, since holdsFor tests only presence.
void ReadAhead::forget(std::unordered_map<std::string, Held>::iterator it) {
    auto count = perAsset_.find(it->second.asset);
    if (count != perAsset_.end() && --count->second <= 0) perAsset_.erase(count);
    held_.erase(it);
}

bool ReadAhead::take(const std::string& key, DecodedPicture& into) {
    std::lock_guard lock(mutex_);
    auto it = held_.find(key);
    if (it == held_.end()) return false;
    into = std::move(it->second.picture);
    forget(it);
    return true;
}

bool ReadAhead::contains(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return held_.count(key) != 0;
}

bool ReadAhead::holdsFor(const std::string& asset) const {
    std::lock_guard lock(mutex_);
    return perAsset_.count(asset) != 0;
}

void ReadAhead::expire(Clock::time_point now) {
    std::lock_guard lock(mutex_);
    for (auto it = held_.begin(); it != held_.end();) {
        // Taken first because forget invalidates the erased entry's iterator, and only that one.
        auto next = std::next(it);
        if (it->second.held == Hold::None && now - it->second.read > kKeep) forget(it);
        it = next;
    }
}

void ReadAhead::clear() {
    std::lock_guard lock(mutex_);
    held_.clear();
    perAsset_.clear();
}

std::size_t ReadAhead::size() const {
    std::lock_guard lock(mutex_);
    return held_.size();
}

}  // namespace smile
