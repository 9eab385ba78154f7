/*
 * Builds one quest record from its XML document. getDataQuest reads the quest's own values and
 * then walks the stories, missions and phases in document order, passing each element to a reader
 * together with the entry it should fill. Those readers write straight into the record and leave
 * drop lists to getDataItemRate, the same reader that enemies and shops use. Most of them expect a
 * real element, so the walk starts only once the quest element is known to exist.
 */
#include "VelorinEngine/VleManager.h"

#include "VelorinEngine/VleXmlRead.h"

#include <tinyxml2.h>

// The quest record: the quest's own values, its stories, missions and phases.
namespace velorinengine {

using namespace vlexml;

namespace {

// A message without "char" belongs to a person, but an unlisted word there gives 0.
void readStory(XMLElement* msg, SQuestStory* story)
{
    story->charKind = hasAttr(msg, "char") ? VleManager::getCharKindString2Enum(attrText(msg, "char")) : CharKindPeople;
    // The "no" attribute and the "no" child elements are separate values. A message with no
    // attribute and two such children gets no 1 and two entries in numbers.
    story->no = attrInt(msg, "no", 1);
    story->value = attrText(msg, "value");
    for (XMLElement* n = msg->FirstChildElement("no"); n; n = n->NextSiblingElement("no"))
        story->numbers.push_back(attrInt(n, "value", 0));
}

void readMission(XMLElement* el, SMissionData* mission)
{
    mission->type = VleManager::getMissionTypeString2Enum(attrText(el, "type"));
    mission->target = VleManager::getMissionTargetString2Enum(attrText(el, "target"));
    mission->no = attrInt(el, "no", 0);
    mission->value = attrInt(el, "value", 0);
    mission->main = attrBool(el, "main", false);
    // The reward type is stored as text, unlike the mission type and target, which become numbers.
    for (XMLElement* r = el->FirstChildElement("reward"); r; r = r->NextSiblingElement("reward"))
        mission->rewards.push_back({attrText(r, "type"), attrInt(r, "no", 0), attrInt(r, "value", 0)});
}

// The only reader here that accepts a null element, since a phase need not have a boss. The
// fallback distance of 100 applies only to a boss that is present.
void readBoss(XMLElement* el, SPhaseBoss* boss)
{
    if (!el)
        return; // no boss: all 0
    boss->no = attrInt(el, "no", 0);
    boss->bgmNo = childAttrInt(el, "bgm", "no", 0);
    boss->level = attrInt(el, "level", 0);
    boss->distance = attrInt(el, "distance", 100);
    boss->attackCycle = attrFloat(el, "attackCycle", 0.0f);
    boss->action = VleManager::getBossActionString2Enum(attrText(el, "action"));
    VleManager::getDataItemRate(child(el, "item"), &boss->drops);
}

// Here el must not be null, while its "map", "enemy" and "item" children may be missing. Speed and
// shift appear on both the phase and the map, and cycle, cost and level on both the phase and its
// enemies. The pairs are stored side by side and nothing is inherited: a phase cost of 20 leaves
// enemyCost at 10 unless "enemy" names its own.
void readPhase(XMLElement* el, int phaseNo, SPhaseData* phase)
{
    phase->phaseNo = phaseNo;
    phase->bgmNo = childAttrInt(el, "bgm", "no", 0);
    phase->speed = attrFloat(el, "speed", 1.0f);
    phase->shift = attrInt(el, "shift", 640);
    phase->encountCycle = attrFloat(el, "encountCycle", 3.0f);
    phase->cost = attrInt(el, "cost", 10);
    phase->level = attrInt(el, "level", 0);
    XMLElement* map = child(el, "map");
    phase->mapNo = attrInt(map, "no", 0);
    phase->mapSpeed = attrFloat(map, "speed", 1.0f);
    phase->mapShift = attrInt(map, "shift", 640);
    // Starts through child because map may be null, where a direct FirstChildElement call would
    // dereference it.
    for (XMLElement* c = child(map, "chip"); c; c = c->NextSiblingElement("chip")) {
        phase->mapChips.push_back({attrInt(c, "no", 0), VleManager::getActionString2Enum(attrText(c, "action")),
                                   attrFloat(c, "value", 0.0f)});
    }
    XMLElement* enemy = child(el, "enemy");
    phase->enemyEncountCycle = attrFloat(enemy, "encountCycle", 3.0f);
    phase->enemyCost = attrInt(enemy, "cost", 10);
    phase->enemyLevel = attrInt(enemy, "level", 0);
    readBoss(child(enemy, "boss"), &phase->boss);
    for (XMLElement* n = child(enemy, "normal"); n; n = n->NextSiblingElement("normal")) {
        // Declared inside the loop so that each enemy starts with an empty drop list; it is then
        // moved into the phase to avoid copying that list.
        SPhaseEnemyNormal normal;
        normal.no = attrInt(n, "no", 0);
        normal.level = attrInt(n, "level", 0);
        normal.rate = attrFloat(n, "rate", 0.0f);
        VleManager::getDataItemRate(child(n, "item"), &normal.drops);
        phase->normals.push_back(std::move(normal));
    }
    XMLElement* item = child(el, "item");
    phase->itemRate = attrFloat(item, "rate", 0.0f);
    // The same element is used twice: its "rate" attribute was read above, and its children form
    // the list.
    VleManager::getDataItemRate(item, &phase->items);
    for (XMLElement* t = el->FirstChildElement("town"); t; t = t->NextSiblingElement("town"))
        phase->towns.push_back({attrInt(t, "no", 1), attrFloat(t, "rate", 0.0f)});
}

} // namespace

void VleManager::getDataQuest(int no, SQuestInfo* info)
{
    if (!info)
        return;
    tinyxml2::XMLDocument* doc = getXmlDoc(getFileNameQuest(no));
    readCommon(no, getXmlElement(doc, "common", no), info);
    XMLElement* quest = getXmlElement(doc, "quest", no);
    info->stamina = attrInt(quest, "stamina", 1);
    info->exp = attrInt(quest, "exp", 1);
    // Seven rank attributes for eight slots: slots 1 and 2 both read "rankE".
    info->rank = {attrInt(quest, "rankF", 0),    attrInt(quest, "rankE", 0),   attrInt(quest, "rankE", 300),
                  attrInt(quest, "rankD", 500),  attrInt(quest, "rankC", 800), attrInt(quest, "rankB", 1200),
                  attrInt(quest, "rankA", 1700), attrInt(quest, "rankS", 2300)};
    // The plain values above are filled in even without a quest element; the walks below call its
    // member functions and need it.
    if (!quest)
        return;
    for (XMLElement* msg = child(child(quest, "story"), "msg"); msg; msg = msg->NextSiblingElement("msg")) {
        info->stories.emplace_back();
        readStory(msg, &info->stories.back());
    }
    for (XMLElement* m = quest->FirstChildElement("mission"); m; m = m->NextSiblingElement("mission")) {
        info->missions.emplace_back();
        readMission(m, &info->missions.back());
    }
    // A phase is numbered by its position, not by an attribute. Counting starts at 1 and the
    // number is also the key, so the third "phase" element lands in phases[3]. Reordering the
    // elements renumbers the phases.
    int phaseNo = 1;
    for (XMLElement* p = quest->FirstChildElement("phase"); p; p = p->NextSiblingElement("phase"), ++phaseNo)
        readPhase(p, phaseNo, &info->phases[phaseNo]);
}

} // namespace velorinengine
