#pragma once

#include "engine/ActionInstant.h"

namespace engine {

// Makes the node visible at once.
class Show : public ActionInstant {
public:
    static Show* create();

    const char* getKind() const override { return "Show"; }
    Show* clone() const override { return create(); }
    ActionInstant* reverse() const override;
    void update(float t) override;
};

} // namespace engine
