#pragma once

#include "engine/MenuItem.h"

namespace engine {

// A menu item shown by pictures: the normal one, the pressed one while selected, the disabled
// one while disabled (each falls back to the normal picture when absent). The pictures are
// children placed at the item's corner; one node may serve as several of them. The content
// size is the normal picture's.
class MenuItemSprite : public MenuItem {
public:
    // Null without a normal picture.
    static MenuItemSprite* create(Node* normal, Node* selected, const Callback& callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, const Callback& callback = nullptr);
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const Callback& callback);

    Node* getNormalImage() const { return m_Normal; }
    Node* getSelectedImage() const { return m_SelectedImage; }
    Node* getDisabledImage() const { return m_Disabled; }
    // Null is refused for the normal picture; for the others it removes the picture.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

    // The picture on show now.
    Node* getShownImage() const;

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    MenuItemSprite() = default;

private:
    void replaceImage(Node*& slot, Node* image, int z);
    void updateShownImage();

    Node* m_Normal = nullptr; // children of the item (held as children)
    Node* m_SelectedImage = nullptr;
    Node* m_Disabled = nullptr;
};

} // namespace engine
