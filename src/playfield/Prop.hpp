#pragma once
// What the props beyond stars and blocks share: each says what its object lacks for it to
// work (a trigger area, a kinematic body), so a level is refused for it before anyone plays.

#include <optional>
#include <string>
#include <vector>

namespace smile {

class Object;
class SceneContext;

class Prop {
public:
    /// What the prop's object lacks, in a few words ("the object has no trigger area"), or nothing.
    virtual std::optional<std::string> sceneProblem(const Object& o) const = 0;

    /// Every prop's problem in the scene, one line each: "object 'pad1': LaunchPad: ...".
    static std::vector<std::string> problems(const SceneContext& scene);

    /// The parts of an object the props ask for.
    enum class Needs { Body, TriggerArea, KinematicBody };
    static std::optional<std::string> lacks(const Object& o, Needs needs);

protected:
    ~Prop() = default;
    /// Logs `sceneProblem` at creation, naming the class and the object.
    void reportAtStart(const char* className, SceneContext& scene, const Object& o) const;
};

}  // namespace smile
