#pragma once

#include "Debug/HbdLayerDebugCheat.h"

namespace velorin {

// Tutorial progress, the clear count of the first stage and the quest a forced battle starts.
class LayerDebugQuest : public LayerDebugCheat {
public:
    static LayerDebugQuest* create() { return debugtools::createLayer<LayerDebugQuest>(); }

protected:
    std::vector<Row> makeRows() override;
};

} // namespace velorin
