/*
 * Reads skills, special attacks and effects into their records. Hero and enemy skills share one
 * document reader; special attacks take the same steps and add a type of their own. All of them go
 * through getDataSkill, which reads the conditions and the start effect and then hands the script
 * to readBlock. readBlock and readPart build a tree in which a block holds parts or further
 * blocks, and a part can own a chained part. Effect documents don't use that tree and give a flat
 * list of steps.
 */
#include "VelorinEngine/VleManager.h"

#include "VelorinEngine/VleXmlRead.h"

#include <tinyxml2.h>

// Skills, special attacks and effects. Action scripts nest and parts chain to any depth; the XML
// parser refuses documents nested deeper than it allows, which bounds the recursion here.
namespace velorinengine {

using namespace vlexml;

namespace {

// The one test that tells a block from a part, used both for the outermost script and for nested
// entries, so a new kind of block has to be added here and to the mode choice in readBlock.
bool isScriptBlock(const XMLElement* el)
{
    return nameIs(el, "sequence") || nameIs(el, "spawn");
}

void readPart(XMLElement* el, SSkillPartParameter* part)
{
    VleManager::getDataEffect(child(el, "effect"), &part->effect);
    part->kind = VleManager::getSkillKindString2Enum(attrText(el, "kind"));
    part->unit = VleManager::getSkillPartUnitString2Enum(attrText(el, "unit"));
    // The unit decides which fields are written, so it has to be read first. With "percent" and a
    // value of 25, only valuePercent becomes 25 and the other value fields keep what they had. The
    // random units take "min" and "max" and ignore "value".
    switch (part->unit) {
    case PartUnitInt: part->valueInt = attrInt(el, "value", 0); break;
    case PartUnitFloat: part->valueFloat = attrFloat(el, "value", 0.0f); break;
    case PartUnitPercent: part->valuePercent = attrFloat(el, "value", 0.0f); break;
    case PartUnitIntRandom:
        part->minInt = attrInt(el, "min", 0);
        part->maxInt = attrInt(el, "max", 0);
        break;
    case PartUnitFloatRandom:
        part->minFloat = attrFloat(el, "min", 0.0f);
        part->maxFloat = attrFloat(el, "max", 0.0f);
        break;
    default: break; // "infinity" and unknown units carry no value
    }
    part->target = VleManager::getTargetString2Enum(attrText(el, "target"));
    part->limit = attrInt(el, "limit", 0);
    // A part follows one "skill" child at most, so the result is a single line of parts rather
    // than a tree. Each part owns the next, and the whole chain is released with the first.
    XMLElement* chained = child(el, "skill");
    if (chained) {
        part->chain = std::make_unique<SSkillPartParameter>();
        readPart(chained, part->chain.get());
    }
}

// One "sequence" or "spawn" element: its mode and its children as entries.
void readBlock(XMLElement* block, SSkillParameter* param)
{
    // Everything that isn't "sequence" counts as spawn here, so callers must test with
    // isScriptBlock first.
    param->mode = nameIs(block, "sequence") ? ScriptSequence : ScriptSpawn;
    for (XMLElement* c = block->FirstChildElement(); c; c = c->NextSiblingElement()) {
        param->parts.emplace_back();
        // The reference stays valid while the entry is filled, because nested blocks append to the
        // parts of their own new script and not to this list.
        SSkillPartInfo& entry = param->parts.back();
        // Any child that isn't a block is read as a part, whatever its name. Afterwards a set
        // script pointer marks a nested block, and an empty one marks a part.
        if (isScriptBlock(c)) {
            entry.script = std::make_unique<SSkillParameter>();
            readBlock(c, entry.script.get());
        } else {
            readPart(c, &entry.part);
        }
    }
}

} // namespace

void VleManager::getDataSkillPartParam(XMLElement* el, SSkillPartParameter* part)
{
    if (el && part)
        readPart(el, part);
}

// Looks for the first block among the children and steps over others such as "start". That block
// gets no entry of its own: its mode and parts go directly into param. With "start", "sequence"
// and "spawn" in that order, only the sequence is read.
void VleManager::getDataAction(XMLElement* script, SSkillParameter* param)
{
    if (!script || !param)
        return;
    for (XMLElement* c = script->FirstChildElement(); c; c = c->NextSiblingElement()) {
        if (isScriptBlock(c)) {
            readBlock(c, param);
            return; // later blocks are not read
        }
    }
}

void VleManager::getDataSkill(XMLElement* script, SSkillInfo* info)
{
    if (!script || !info)
        return;
    info->type = getSkillString2Enum(attrText(script, "type"));
    info->trigger = getTriggerString2Enum(attrText(script, "trigger"));
    info->condition = getConditionString2Enum(attrText(script, "condition"));
    info->unit = getSkillUnitString2Enum(attrText(script, "unit"));
    // Works like the switch in readPart, but with three units. For any other unit the value fields
    // are left alone.
    switch (info->unit) {
    case SkillUnitInt: info->valueInt = attrInt(script, "value", 0); break;
    case SkillUnitFloat: info->valueFloat = attrFloat(script, "value", 0.0f); break;
    case SkillUnitPercent: info->valuePercent = attrFloat(script, "value", 0.0f); break;
    default: break;
    }
    info->turn = attrInt(script, "turn", 0);
    info->time = attrFloat(script, "time", 0.0f);
    info->cycleTime = attrFloat(script, "cycleTime", 0.0f);
    info->cycleLimit = attrInt(script, "cycleLimit", 0);
    XMLElement* start = child(script, "start");
    getDataEffect(child(start, "effect"), &info->startEffect);
    info->startSeNo = childAttrInt(start, "se", "no", 0);
    info->startTime = attrFloat(start, "time", 0.0f);
    // Passes the whole script element on, and the record's type selects the overload that reads
    // blocks rather than enemy movement.
    getDataAction(script, &info->script);
}

// Does not check info itself; the hero and enemy entry points do so before calling. They differ
// only in the file name they pass.
void VleManager::getDataSkillDocument(const std::string& fileName, int no, SSkillInfo* info)
{
    tinyxml2::XMLDocument* doc = getXmlDoc(fileName);
    getDataCm(no, getXmlElement(doc, "common", no), info);
    getDataSkill(getXmlElement(doc, "script", no), info);
}

void VleManager::getDataHeroSkill(int no, SSkillInfo* info)
{
    if (info)
        getDataSkillDocument(getFileNameHeroSkill(no), no, info);
}

void VleManager::getDataEnemySkill(int no, SSkillInfo* info)
{
    if (info)
        getDataSkillDocument(getFileNameEnemySkill(no), no, info);
}

void VleManager::getDataSpAtk(int no, SSpAtkInfo* info)
{
    if (!info)
        return;
    tinyxml2::XMLDocument* doc = getXmlDoc(getFileNameSpAtk(no));
    getDataCm(no, getXmlElement(doc, "common", no), info);
    getDataSkill(getXmlElement(doc, "script", no), info);
    // The type sits in a separate "spattack" element beside "script", not among the script's
    // attributes.
    info->spAtkType = getSpAtkTypeString2Enum(attrText(getXmlElement(doc, "spattack", no), "type"));
}

void VleManager::getDataEffect(int no, SEffectInfo* info)
{
    if (!info)
        return;
    XMLElement* effect = getXmlElement(getXmlDoc(getFileNameEffect(no)), "effect", no);
    // Walks children of all names in one pass, so that sounds, sprites and particles keep the
    // order in which the document mixes them.
    for (XMLElement* c = child(effect, nullptr); c; c = c->NextSiblingElement()) {
        // A fresh step for each child, so a sound leaves the sprite fields at their initial values
        // and a sprite leaves the sound fields at theirs.
        SEffectMode step;
        if (nameIs(c, "se")) {
            step.mode = EffectModeSe;
            step.seNo = attrInt(c, "no", 0);
            step.seMode = getSeModeString2Enum(attrText(c, "mode"));
            step.count = attrInt(c, "num", 0);
            step.interval = attrFloat(c, "interval", 0.0f);
        } else if (nameIs(c, "sprite") || nameIs(c, "particle")) {
            // Sprites and particles fill the same sprite member, and only the mode tells them
            // apart later.
            step.mode = nameIs(c, "sprite") ? EffectModeSprite : EffectModeParticle;
            step.sprite.name = ownText(c);
            step.sprite.duration = attrFloat(c, "duration", 0.0f);
            step.sprite.collisionRate = attrFloat(c, "collisionRate", 0.0f);
            step.sprite.offsetX = attrInt(c, "offsetX", 0);
            step.sprite.offsetY = attrInt(c, "offsetY", 0);
            step.sprite.fromScale = attrFloat(c, "fromScale", 1.0f);
            step.sprite.toScale = attrFloat(c, "toScale", 1.0f);
            step.sprite.rotationSpeed = attrFloat(c, "rotationSpeed", 0.0f);
        } else {
            // Elements with other names add no step, so an index in modes counts recognised steps
            // only.
            continue;
        }
        info->modes.push_back(std::move(step));
    }
}

} // namespace velorinengine
