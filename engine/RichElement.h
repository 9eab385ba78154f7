#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

// One piece of a rich text: its kind, a tag, colour and opacity. Subclasses carry the content.
class RichElement : public Ref {
public:
    enum class Type { TEXT, IMAGE, CUSTOM, NEWLINE };

    Type getType() const { return m_type; }
    int getTag() const { return m_tag; }
    const Color3B& getColor() const { return m_color; }
    uint8_t getOpacity() const { return m_opacity; }

protected:
    explicit RichElement(Type type) : m_type(type) {}
    void setBase(int tag, const Color3B& color, uint8_t opacity)
    {
        m_tag = tag;
        m_color = color;
        m_opacity = opacity;
    }

private:
    Type m_type;
    int m_tag = 0;
    Color3B m_color;
    uint8_t m_opacity = 255;
};

} // namespace engine
