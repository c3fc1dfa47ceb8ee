// Cultures, their groups and their database.
#include "definitions/culture.h"

#include <memory>

#include "log/logstream.h"
#include "persist/keywords.h"
#include "persist/reader.h"

namespace {
constexpr const char* NullGroupName = "noculturegroup";
}  // namespace

// Stores the group but does not join its list; ReadGroup, or the null culture's own constructor,
// adds the entry. The keyword is taken before name is moved, which relies on the declaration order
// of the members.
CCulture::CCulture(std::string name, CCultureGroup& group)
    : m_keywordId(GetOrAddKeyword(name)),
      m_name(std::move(name)),
      m_localizedName(LocalizeKey(OSTREL_TEXT_SOURCE, m_name)),
      m_group(&group) {}

// The null group is complete before this constructor ends, so as a static it is also destroyed
// later than the null culture. The culture goes into the list only, not into m_owned, since the
// group must not delete a static object.
CNullCulture::CNullCulture() : CCulture("noculture", CCultureGroup::GetNullGroup()) {
    CCultureGroup::GetNullGroup().m_cultures.AddTail(this);
}

CNullCulture& CNullCulture::GetInstance() {
    static CNullCulture instance;
    return instance;
}

// The test reads m_name, not the moved-from name, so m_name must stay declared before
// m_localizedName. The null group gets an empty display text without a lookup.
CCultureGroup::CCultureGroup(std::string name, int32_t index)
    : m_name(std::move(name)),
      m_localizedName(m_name == NullGroupName ? std::string() : LocalizeKey(OSTREL_TEXT_SOURCE, m_name)),
      m_index(index) {}

CCultureGroup::~CCultureGroup() = default;

CCultureGroup& CCultureGroup::GetNullGroup() {
    static CCultureGroup group(NullGroupName, 0);
    return group;
}

namespace {
// The one database: set by GetInstance on first use, emptied by Release.
std::unique_ptr<CCultureDatabase> g_cultureDatabase;
}  // namespace

CCultureDatabase& CCultureDatabase::GetInstance() {
    if (!g_cultureDatabase) g_cultureDatabase.reset(new CCultureDatabase);
    return *g_cultureDatabase;
}

void CCultureDatabase::Release() {
    g_cultureDatabase.reset();
}

CCultureGroup& CCultureDatabase::FindCultureGroup(std::string_view name) const {
    for (CCultureGroup* group : m_groups.GetEntries())
        if (group->GetTag() == name) return *group;
    return CCultureGroup::GetNullGroup();
}

void CCultureDatabase::ReadGroup(CReader& reader, CCultureGroup& group) {
    ReadWordList(reader, [this, &group](std::string name) {
        // The list and the hash are filled through the pointer before the move into m_owned,
        // because culture is null afterwards. The object itself stays at its address when m_owned
        // grows, so both references remain valid.
        auto culture = std::make_unique<CCulture>(std::move(name), group);
        group.m_cultures.AddTail(culture.get());
        m_cultures.Add(culture->GetTag(), *culture);
        group.m_owned.push_back(std::move(culture));
    });
}

void CCultureDatabase::Load(CReader& reader) {
    // The groups and the hash must be emptied together, as the hash refers to cultures that the
    // groups own.
    m_groups.Clear();
    m_cultures.RemoveAll();
    // The null culture joins its group only when it is first made, so loading again does not list
    // it twice.
    CNullCulture& nullCulture = CNullCulture::GetInstance();
    m_cultures.Add(nullCulture.GetTag(), nullCulture);
    // Added before any group of the file to take index 0, and unowned because it is a static
    // object.
    m_groups.AddUnowned(CCultureGroup::GetNullGroup());
    while (!reader.IsEndOfFile() && reader.NextToken()) {
        if (!ExpectBlockValue(reader)) continue;
        // The count is read before the group is added, so it equals the group's position: the
        // first group of the file gets 1.
        ReadGroup(reader,
                  m_groups.Add(std::make_unique<CCultureGroup>(reader.GetKey().GetText(), m_groups.GetCount())));
    }
    for (const CCultureGroup* group : m_groups.GetEntries()) {
        std::string cultures;
        for (const CCulture* culture : group->GetCultures()) cultures += culture->GetLocalizedName() + " ";
        LOG(LOG_SETUP) << "Culture Group #" << group->GetIndex() << " tag = " << group->GetTag()
                       << " name = " << group->GetLocalizedName() << " ===>" << cultures << std::endl;
    }
}
