#pragma once
// The best a player reached per level: star pickups and the mastery rating, each only ever
// raised. Kept apart from the progress keys (on disk: a table of its own beside them).

#include <cstdint>
#include <algorithm>
#include <map>
#include <string>

namespace smile {

struct LevelBest {
    std::int32_t stars = 0;
    std::int32_t rating = 0;
    bool operator==(const LevelBest&) const = default;
};

class BestStore {
public:
    virtual ~BestStore() = default;
    /// What level `level` holds; zeros for a level never recorded.
    virtual LevelBest best(int level) const = 0;
    /// Raises the level's stars and rating, each to at least the value given (a lower one keeps
    /// what is held), records the level even when both stay 0, and returns what it holds
    /// afterwards. Both values change together: on disk in one transaction, durable when the
    /// call returns; a raise to what is held already touches no disk.
    virtual LevelBest raiseBest(int level, std::int32_t stars, std::int32_t rating) = 0;
    /// Every recorded level by number, for dumps.
    virtual std::map<int, LevelBest> allBest() const = 0;

    /// A player's own level's best by its saved name ("level001"), raised as raiseBest raises;
    /// kept apart from the game's levels and never among allBest(). `forgetOwn` drops it, for
    /// a level deleted whose name a later one may take.
    virtual LevelBest ownBest(const std::string& name) const = 0;
    virtual LevelBest raiseOwnBest(const std::string& name, std::int32_t stars, std::int32_t rating) = 0;
    virtual void forgetOwn(const std::string& name) = 0;
};

/// In-memory best values for tests and throw-away runs.
class MemoryBestStore : public BestStore {
public:
    LevelBest best(int level) const override {
        auto it = levels_.find(level);
        return it == levels_.end() ? LevelBest{} : it->second;
    }
    LevelBest raiseBest(int level, std::int32_t stars, std::int32_t rating) override {
        auto [it, added] = levels_.try_emplace(level, LevelBest{stars, rating});
        if (!added) {
            if (it->second.stars < stars) it->second.stars = stars;
            if (it->second.rating < rating) it->second.rating = rating;
        }
        return it->second;
    }
    std::map<int, LevelBest> allBest() const override { return levels_; }
    LevelBest ownBest(const std::string& name) const override {
        auto it = own_.find(name);
        return it == own_.end() ? LevelBest{} : it->second;
    }
    LevelBest raiseOwnBest(const std::string& name, std::int32_t stars, std::int32_t rating) override {
        LevelBest& b = own_[name];
        b = {std::max(b.stars, stars), std::max(b.rating, rating)};
        return b;
    }
    void forgetOwn(const std::string& name) override { own_.erase(name); }

private:
    std::map<int, LevelBest> levels_;
    std::map<std::string, LevelBest> own_;
};

}  // namespace smile
