#pragma once

#include "engine/Layer.h"

namespace engine {

// A layer filled with one RGBA colour; window-sized unless a size is given.
class LayerColor : public Layer {
public:
    LayerColor() = default;
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    Color4B getColor4B() const { return Color4B(getColor(), getOpacity()); }
};

} // namespace engine
