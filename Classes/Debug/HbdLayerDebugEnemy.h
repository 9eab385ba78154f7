#pragma once

#include "Debug/HbdLayerDebugCheat.h"

namespace velorin {

// The monster book: whether enemy No is known, and every enemy or enemy No made known.
class LayerDebugEnemy : public LayerDebugCheat {
public:
    static LayerDebugEnemy* create() { return debugtools::createLayer<LayerDebugEnemy>(); }

protected:
    std::vector<Row> makeRows() override;
};

} // namespace velorin
