#pragma once

namespace engine {
class Node;
}
class Character;

// Told of each character a moving skill part hits.
class SkillListener {
public:
    virtual ~SkillListener() = default;
    virtual void onCollision(engine::Node* part, Character* character)
    {
        (void)part;
        (void)character;
    }
};
