#pragma once

// A picture of one weapon, armor, consumable or material from its kind's sheet: a drop falling
// down the field, a treasure's content, an icon in lists. Collectable half a second after it
// was made.

#include "VelorinEngine/VleItemInfo.h"
#include "engine/Sprite.h"

#include <string>

class Item : public engine::Sprite {
public:
    static constexpr float kGetEnableDelay = 0.5f;

    virtual bool getIsGetEnable() const { return m_IsGetEnable; }
    virtual void setIsGetEnable(bool on) { m_IsGetEnable = on; }
    virtual bool getUpdateZorder() const { return m_UpdateZorder; }
    virtual void setUpdateZorder(bool on) { m_UpdateZorder = on; }
    void onEnter() override { engine::Sprite::onEnter(); }
    void onExit() override { engine::Sprite::onExit(); }
    void update(float dt) override;

    bool init(const velorinengine::SItemInfo& info, std::string name);
    const velorinengine::SItemInfo* getItemInfo() const { return m_ItemInfo; }
    std::string getFileName() const { return m_FileName; }
    void setMoveSpeed(float speed) { m_MoveSpeed = speed; }
    float getMoveSpeed() const { return m_MoveSpeed; }

protected:
    Item() = default;
    // Loads the kind's sheet and builds the picture "prefix" + item number.
    bool initKind(const velorinengine::SItemInfo& info, const char* sheet, const char* prefix);

    template <class Kind, class Record>
    static Kind* createKind(const Record& record)
    {
        auto* item = new Kind();
        if (!item->init(record)) {
            delete item;
            return nullptr;
        }
        item->autorelease();
        return item;
    }

private:
    bool m_IsGetEnable = false;
    bool m_UpdateZorder = true;
    const velorinengine::SItemInfo* m_ItemInfo = nullptr;
    float m_MoveSpeed = 0.0f;
    std::string m_FileName;
};

// The four kinds move by themselves once on stage.
class MovingItem : public Item {
public:
    void onEnter() override;
    void onExit() override;

protected:
    MovingItem() = default;
};
