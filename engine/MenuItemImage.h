#pragma once

#include "engine/MenuItemSprite.h"

#include <string>

namespace engine {

// A picture item made from picture files (sprites by file); an empty name leaves that
// picture out. Null when the normal picture is missing.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const Callback& callback = nullptr);
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, const Callback& callback = nullptr);
    bool initWithNormalImage(const std::string& normalFile, const std::string& selectedFile,
                             const std::string& disabledFile, const Callback& callback);

    MenuItemImage() = default;
};

} // namespace engine
