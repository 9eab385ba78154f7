#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

// One piece of a rich text: its kind, a tag, colour and opacity. Subclasses carry the content.
class RichElement : public Ref {
public:
    enum class Type { TEXT, IMAGE, CUSTOM, NEWLINE };

    Type getType() const { return m_Type; }
    int getTag() const { return m_Tag; }
    const Color3B& getColor() const { return m_Color; }
    uint8_t getOpacity() const { return m_Opacity; }

protected:
    explicit RichElement(Type type) : m_Type(type) {}
    void setBase(int tag, const Color3B& color, uint8_t opacity)
    {
        m_Tag = tag;
        m_Color = color;
        m_Opacity = opacity;
    }

private:
    Type m_Type;
    int m_Tag = 0;
    Color3B m_Color;
    uint8_t m_Opacity = 255;
};

} // namespace engine
