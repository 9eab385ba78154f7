// The save document: the part of the player state kept on the device (device id, stamina and
// today's gold with their dates, the sort kinds, the read and obtained marks, volumes and the
// message speed), as XML text stored by the activity as one byte block.

#include "System/HbdPlaydata.h"

#include "System/PlaydataPlatformStorage.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/XmlEditor.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

// Saving and loading may be asked for from the activity's thread as well; they never overlap.
std::mutex& saveMutex()
{
    static std::mutex mutex;
    return mutex;
}

struct Storage {
    Playdata::SaveWriter writer;
    Playdata::SaveReader reader;
};

Storage& storage()
{
    static Storage s;
    return s;
}

// Far beyond what a player marks; keeps a hostile document from making every save slow.
constexpr size_t kIdListMax = 10000;

std::unique_ptr<XMLDocument> newDocument()
{
    return std::make_unique<XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
}

const char* textOf(const XMLElement* element)
{
    return element != nullptr ? element->GetText() : nullptr;
}

// Dates and today's gold are written without sign; they read back as the 32-bit value they
// were, so a date past 2038 (or the -1 of a stopped clock) survives the round trip.
int32_t readInt32(const XMLElement* parent, const char* name, int32_t defaultValue)
{
    const char* text = textOf(parent->FirstChildElement(name));
    if (text == nullptr)
        return defaultValue;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || value < INT32_MIN || value > static_cast<long long>(UINT32_MAX))
        return defaultValue;
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n')
        ++end;
    if (*end != '\0')
        return defaultValue;
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// The entries Ary0, Ary1, ... of an array element, stopping at the first missing index. One
// pass over the children, so a long hostile array costs linear time.
std::vector<int32_t> readIdArray(XMLElement* array)
{
    std::vector<int32_t> ids;
    if (array == nullptr)
        return ids;
    std::unordered_map<long, XMLElement*> byIndex;
    for (XMLElement* child = array->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        const char* name = child->Name();
        if (std::strncmp(name, "Ary", 3) != 0 || name[3] == '\0')
            continue;
        const char* digits = name + 3;
        if (digits[0] == '0' && digits[1] != '\0')
            continue; // "Ary01" is not entry 1
        long index = 0;
        bool ok = true;
        for (const char* p = digits; *p != '\0' && ok; ++p) {
            ok = *p >= '0' && *p <= '9' && index < 100000000L;
            index = index * 10 + (*p - '0');
        }
        if (ok)
            byIndex.emplace(index, child); // the first child of a name counts
    }
    for (long i = 0;; ++i) {
        auto it = byIndex.find(i);
        if (it == byIndex.end())
            break;
        // An entry without a number reads as 0.
        int value = 0;
        const char* text = textOf(it->second);
        if (text == nullptr || !tinyxml2::XMLUtil::ToInt(text, &value))
            value = 0;
        ids.push_back(value);
    }
    return ids;
}

void appendIds(std::vector<int32_t>& list, const std::vector<int32_t>& ids, const char* name)
{
    std::unordered_set<int32_t> seen(list.begin(), list.end());
    for (int32_t id : ids) {
        if (list.size() >= kIdListMax) {
            KPLOG("save document: %s cut at %zu entries", name, kIdListMax);
            return;
        }
        if (seen.insert(id).second)
            list.push_back(id);
    }
}

// Charge logs the server has not accepted. The element is optional: a document without it (every
// document written before it existed) has none pending. Written only while one is pending.
constexpr const char* kPendingChargeTag = "pendingCharge";
constexpr size_t kPendingChargeMax = 1000;

void savePendingChargeLogs(XMLElement* root, const std::vector<SPendingChargeLog>& logs)
{
    if (logs.empty())
        return;
    auto* editor = XmlEditor::getInstance();
    XMLElement* list = editor->getNameTag(root, kPendingChargeTag);
    for (size_t i = 0; i < logs.size(); ++i) {
        XMLElement* entry = editor->getNameTagAryInit(list, static_cast<int>(i));
        editor->setValueTag(entry, "payment", logs[i].payment);
        editor->setValueTag(entry, "gem", logs[i].gem);
        editor->setValueTag(entry, "kind", static_cast<int>(logs[i].kind));
        if (!logs[i].sku.empty())
            editor->setValueTag(entry, "sku", logs[i].sku);
    }
}

// Entries in document order; one without a positive gem count is no purchase and is dropped.
std::vector<SPendingChargeLog> readPendingChargeLogs(const XMLElement* list)
{
    std::vector<SPendingChargeLog> logs;
    if (list == nullptr)
        return logs;
    for (const XMLElement* entry = list->FirstChildElement(); entry != nullptr; entry = entry->NextSiblingElement()) {
        if (std::strncmp(entry->Name(), "Ary", 3) != 0)
            continue;
        const char* payment = textOf(entry->FirstChildElement("payment"));
        const int32_t gems = readInt32(entry, "gem", 0);
        if (gems <= 0) {
            KPLOG("save document: a pending charge log without gems is dropped");
            continue;
        }
        if (logs.size() >= kPendingChargeMax) {
            KPLOG("save document: pending charge logs cut at %zu", kPendingChargeMax);
            break;
        }
        const char* sku = textOf(entry->FirstChildElement("sku"));
        logs.push_back({payment != nullptr ? payment : "", std::to_string(gems), readInt32(entry, "kind", 0),
                        sku != nullptr ? sku : ""});
    }
    return logs;
}

// Store purchases not yet consumed; optional like the charge logs.
constexpr const char* kPendingPurchaseTag = "pendingPurchase";
constexpr size_t kPendingPurchaseMax = 100;

void savePendingPurchases(XMLElement* root, const std::vector<SPendingPurchase>& purchases)
{
    if (purchases.empty())
        return;
    auto* editor = XmlEditor::getInstance();
    XMLElement* list = editor->getNameTag(root, kPendingPurchaseTag);
    for (size_t i = 0; i < purchases.size(); ++i) {
        XMLElement* entry = editor->getNameTagAryInit(list, static_cast<int>(i));
        editor->setValueTag(entry, "sku", purchases[i].sku);
        editor->setValueTag(entry, "kind", static_cast<int>(purchases[i].kind));
        editor->setValueTag(entry, "credited", purchases[i].credited ? 1 : 0);
    }
}

std::vector<SPendingPurchase> readPendingPurchases(const XMLElement* list)
{
    std::vector<SPendingPurchase> purchases;
    if (list == nullptr)
        return purchases;
    for (const XMLElement* entry = list->FirstChildElement(); entry != nullptr; entry = entry->NextSiblingElement()) {
        if (std::strncmp(entry->Name(), "Ary", 3) != 0)
            continue;
        const char* sku = textOf(entry->FirstChildElement("sku"));
        if (sku == nullptr) {
            KPLOG("save document: a pending purchase without a product is dropped");
            continue;
        }
        if (purchases.size() >= kPendingPurchaseMax) {
            KPLOG("save document: pending purchases cut at %zu", kPendingPurchaseMax);
            break;
        }
        purchases.push_back({sku, readInt32(entry, "kind", 0), readInt32(entry, "credited", 0) != 0});
    }
    return purchases;
}

// Quest reports the server has not accepted; optional like the charge logs.
constexpr const char* kKeptReportTag = "keptReport";
constexpr size_t kKeptReportMax = 100;

void saveKeptReports(XMLElement* root, const std::vector<SKeptReport>& reports)
{
    if (reports.empty())
        return;
    auto* editor = XmlEditor::getInstance();
    XMLElement* list = editor->getNameTag(root, kKeptReportTag);
    for (size_t i = 0; i < reports.size(); ++i) {
        XMLElement* entry = editor->getNameTagAryInit(list, static_cast<int>(i));
        editor->setValueTag(entry, "path", reports[i].path);
        editor->setValueTag(entry, "body", reports[i].body);
    }
}

// Entries in document order; one whose path is no quest report is dropped, so a damaged
// document cannot send anything else.
std::vector<SKeptReport> readKeptReports(const XMLElement* list)
{
    std::vector<SKeptReport> reports;
    if (list == nullptr)
        return reports;
    for (const XMLElement* entry = list->FirstChildElement(); entry != nullptr; entry = entry->NextSiblingElement()) {
        if (std::strncmp(entry->Name(), "Ary", 3) != 0)
            continue;
        const char* path = textOf(entry->FirstChildElement("path"));
        const char* body = textOf(entry->FirstChildElement("body"));
        if (path == nullptr || body == nullptr || std::strncmp(path, "/result/", 8) != 0) {
            KPLOG("save document: a kept report without a report path or body is dropped");
            continue;
        }
        if (reports.size() >= kKeptReportMax) {
            KPLOG("save document: kept reports cut at %zu", kKeptReportMax);
            break;
        }
        reports.push_back({path, body});
    }
    return reports;
}

int32_t percentOr(int value, int32_t current)
{
    return value >= 0 && value <= 100 ? value : current;
}

} // namespace

void Playdata::setSaveStorage(SaveWriter writer, SaveReader reader)
{
    std::lock_guard<std::mutex> lock(saveMutex());
    storage().writer = std::move(writer);
    storage().reader = std::move(reader);
}

bool Playdata::save()
{
    std::lock_guard<std::mutex> lock(saveMutex());
    if (!makeNewXmlData())
        return false;
    return writeXmlFile();
}

bool Playdata::load()
{
    std::lock_guard<std::mutex> lock(saveMutex());
    if (!readXmlFile())
        return false;
    return loadPlaydata();
}

bool Playdata::loadFromBytes(const char* data, size_t length)
{
    std::lock_guard<std::mutex> lock(saveMutex());
    if (!parseXmlBytes(data, length))
        return false;
    return loadPlaydata();
}

bool Playdata::makeNewXmlData()
{
    m_SaveDoc = newDocument();
    m_SaveDoc->InsertFirstChild(m_SaveDoc->NewDeclaration());
    XMLElement* root = m_SaveDoc->NewElement("root");
    m_SaveDoc->InsertEndChild(root);
    return savePlaydata(root);
}

bool Playdata::savePlaydata(XMLElement* root)
{
    if (root == nullptr)
        return false;
    auto* editor = XmlEditor::getInstance();
    XMLElement* user = editor->getNameTag(root, "user");
    editor->setValueTag(user, "uuid", m_User.uuid);
    editor->setValueTag(user, "stamina", static_cast<int>(m_User.stamina));
    editor->setValueTag(user, "staminaDate", static_cast<unsigned>(m_User.staminaDate));
    editor->setValueTag(user, "todayGold", static_cast<unsigned>(m_User.todayGold));
    editor->setValueTag(user, "todayGoldDate", static_cast<unsigned>(m_User.todayGoldDate));
    editor->setValueTag(root, "sortHero", static_cast<int>(m_SortHero));
    editor->setValueTag(root, "sortMaterial", static_cast<int>(m_SortMaterial));
    // An empty list writes no element at all.
    editor->setValueTagAry(root, "readNotice", m_ReadNotice);
    editor->setValueTagAry(root, "readMaterial", m_ReadMaterial);
    editor->setValueTagAry(root, "getMaterial", m_GetMaterial);
    savePendingChargeLogs(root, m_PendingChargeLogs);
    saveKeptReports(root, m_KeptReports);
    savePendingPurchases(root, m_PendingPurchases);
    XMLElement* system = editor->getNameTag(root, "system");
    editor->setValueTag(system, "bgmVol", static_cast<int>(m_BgmVol));
    editor->setValueTag(system, "seVol", static_cast<int>(m_SeVol));
    editor->setValueTag(system, "msgSpeed", static_cast<int>(m_MsgSpeed));
    return true;
}

std::string Playdata::getXmlText() const
{
    if (!m_SaveDoc)
        return {};
    tinyxml2::XMLPrinter printer(nullptr, false);
    m_SaveDoc->Print(&printer);
    return printer.CStr();
}

bool Playdata::writeXmlFile()
{
    const std::string text = getXmlText();
    if (text.empty())
        return false;
    // The stored block ends with the text's terminating zero.
    const size_t length = text.size() + 1;
    const auto& writer = storage().writer;
    const bool ok = writer ? writer(text.c_str(), length) : playdataPlatformWrite(text.c_str(), length);
    if (!ok)
        KPLOG("save document: writing %zu bytes failed", length);
    return ok;
}

bool Playdata::readXmlFile()
{
    std::vector<char> bytes;
    const auto& reader = storage().reader;
    const bool got = reader ? reader(bytes) : playdataPlatformRead(bytes);
    if (!got || bytes.empty()) {
        KPLOG("save document: none stored");
        return false;
    }
    return parseXmlBytes(bytes.data(), bytes.size());
}

bool Playdata::parseXmlBytes(const char* data, size_t length)
{
    m_SaveDoc = newDocument();
    if (data == nullptr || length == 0) {
        KPLOG("save document: empty");
        return false;
    }
    const tinyxml2::XMLError error = m_SaveDoc->Parse(data, length);
    if (error != tinyxml2::XML_SUCCESS) {
        KPLOG("save document: unreadable (%s); the defaults stay", XMLDocument::ErrorIDToName(error));
        return false;
    }
    return true;
}

bool Playdata::loadPlaydata()
{
    XMLElement* root = m_SaveDoc ? m_SaveDoc->FirstChildElement("root") : nullptr;
    if (root == nullptr) {
        KPLOG("save document: no root element; the defaults stay");
        return false;
    }
    auto* editor = XmlEditor::getInstance();
    if (XMLElement* user = root->FirstChildElement("user")) {
        const char* uuid = textOf(user->FirstChildElement("uuid"));
        m_User.uuid = uuid != nullptr ? uuid : "";
        m_User.stamina = readInt32(user, "stamina", 10);
        m_User.staminaDate = readInt32(user, "staminaDate", 0);
        m_User.todayGold = static_cast<uint32_t>(readInt32(user, "todayGold", 0));
        m_User.todayGoldDate = readInt32(user, "todayGoldDate", 0);
    }
    // A kind the sorts do not know would leave the lists unsorted for good: the default stands.
    const int sortHero = editor->getValueTag(root, "sortHero", static_cast<int>(CharSortLevel));
    m_SortHero = sortHero >= CharSortLevel && sortHero <= CharSortMaxDef ? sortHero : CharSortLevel;
    const int sortMaterial = editor->getValueTag(root, "sortMaterial", static_cast<int>(ItemSortMaterialType));
    m_SortMaterial =
        sortMaterial >= ItemSortRarity && sortMaterial <= ItemSortSellPrice ? sortMaterial : ItemSortMaterialType;
    appendIds(m_ReadNotice, readIdArray(root->FirstChildElement("readNotice")), "readNotice");
    appendIds(m_ReadMaterial, readIdArray(root->FirstChildElement("readMaterial")), "readMaterial");
    appendIds(m_GetMaterial, readIdArray(root->FirstChildElement("getMaterial")), "getMaterial");
    m_PendingChargeLogs = readPendingChargeLogs(root->FirstChildElement(kPendingChargeTag));
    m_KeptReports = readKeptReports(root->FirstChildElement(kKeptReportTag));
    m_PendingPurchases = readPendingPurchases(root->FirstChildElement(kPendingPurchaseTag));
    if (XMLElement* system = root->FirstChildElement("system")) {
        // Volumes outside 0 to 100 are ignored as the setters ignore them.
        m_BgmVol = percentOr(editor->getValueTag(system, "bgmVol", 50), m_BgmVol);
        m_SeVol = percentOr(editor->getValueTag(system, "seVol", 50), m_SeVol);
        m_MsgSpeed = percentOr(editor->getValueTag(system, "msgSpeed", 50), m_MsgSpeed);
    }
    return true;
}
