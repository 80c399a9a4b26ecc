#pragma once
// Behaviour classes register by name; class-wide variables register for the state dump.
// The platform knows no game class: the app hands it these registries filled.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/api/Behaviour.hpp"

namespace smile {

class BehaviourRegistry {
public:
    using Factory = std::function<std::unique_ptr<Behaviour>()>;
    /// A copy of an instance of the class it was found for.
    using Copier = std::unique_ptr<Behaviour> (*)(const Behaviour&);

    /// Registers class T under the name its className() gives, so the name is written once,
    /// in the class.
    template <class T>
    void add() {
        static const std::string name = T().className();
        classes_[name] = {[] { return std::make_unique<T>(); },
                          [](const Behaviour& b) -> std::unique_ptr<Behaviour> {
                              return std::make_unique<T>(static_cast<const T&>(b));
                          }};
    }
    bool knows(const std::string& name) const { return classes_.count(name) != 0; }
    /// A new instance, or nullptr for an unknown class.
    std::unique_ptr<Behaviour> create(const std::string& name) const {
        auto it = classes_.find(name);
        return it == classes_.end() ? nullptr : it->second.make();
    }
    /// How to copy an instance made by create(name), or nullptr for an unknown class.
    Copier copier(const std::string& name) const {
        auto it = classes_.find(name);
        return it == classes_.end() ? nullptr : it->second.copy;
    }

private:
    struct Class {
        Factory make;
        Copier copy = nullptr;
    };
    std::map<std::string, Class> classes_;
};

/// Value of a class-wide variable: bool, 32-bit integer, or text that may be unset.
using VarValue = std::variant<bool, std::int32_t, std::optional<std::string>>;

class VarRegistry {
public:
    using Getter = std::function<VarValue()>;
    /// Variables are listed in the order they were added.
    void add(std::string name, Getter get) { vars_.push_back({std::move(name), std::move(get)}); }

    struct Entry {
        std::string name;  ///< "Class.field"
        Getter get;
    };
    const std::vector<Entry>& entries() const { return vars_; }

private:
    std::vector<Entry> vars_;
};

}  // namespace smile
