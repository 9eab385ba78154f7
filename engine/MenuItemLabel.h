#pragma once

#include "engine/MenuItem.h"

#include <string>

namespace engine {

// A menu item shown by a label (any node; setString works when it is an engine Label). While
// disabled the label takes the disabled colour; the content size follows the label's.
class MenuItemLabel : public MenuItem {
public:
    // Null without a label.
    static MenuItemLabel* create(Node* label, const Callback& callback = nullptr);
    bool initWithLabel(Node* label, const Callback& callback);

    Node* getLabel() const { return m_Label; }
    void setLabel(Node* label);
    void setString(const std::string& text);
    std::string getString() const;

    void setDisabledColor(const Color3B& color);
    const Color3B& getDisabledColor() const { return m_DisabledColor; }
    void setEnabled(bool enabled) override;

    MenuItemLabel() = default;

private:
    void fitLabel();

    Node* m_Label = nullptr; // a child
    Color3B m_DisabledColor{126, 126, 126};
    Color3B m_EnabledColor;
};

} // namespace engine
