#pragma once

#include "engine/ActionInstant.h"

namespace engine {

// Makes the node invisible at once.
class Hide : public ActionInstant {
public:
    static Hide* create();

    const char* getKind() const override { return "Hide"; }
    Hide* clone() const override { return create(); }
    ActionInstant* reverse() const override;
    void update(float t) override;
};

} // namespace engine
