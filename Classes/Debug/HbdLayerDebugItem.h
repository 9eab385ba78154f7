#pragma once

#include "Debug/HbdLayerDebugCheat.h"

namespace velorin {

// Gold, gems, the materials and consumables by number, and the two box extensions.
class LayerDebugItem : public LayerDebugCheat {
public:
    static LayerDebugItem* create() { return debugtools::createLayer<LayerDebugItem>(); }

protected:
    std::vector<Row> makeRows() override;
};

} // namespace velorin
