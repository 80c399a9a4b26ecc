#pragma once
// The best a player reached per level: star pickups and the mastery rating, each only ever
// raised. Kept apart from the progress keys (on disk: a table of its own beside them).

#include <cstdint>
#include <map>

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

private:
    std::map<int, LevelBest> levels_;
};

}  // namespace smile
