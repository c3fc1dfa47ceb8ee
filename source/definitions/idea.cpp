// National ideas, their groups and their database.
#include "definitions/idea.h"

#include <algorithm>

#include "event/eventscope.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/keywords.h"
#include "persist/reader.h"

// Builds the ideas and their groups from a block-structured data file and answers for each idea
// whether a country may adopt it and what it grants. CIdeaDatabase::Read makes the groups and
// ReadGroup their ideas, which then read their own blocks through HandleToken. The database owns
// what it reads, while groups and the name lookup only point to it. The null idea and its group
// live outside the database and outlast its Release. Until Read has run, a new database is empty,
// without even the null idea.
CIdea::CIdea(std::string name, CIdeaGroup& group, int32_t index)
    : m_keywordId(GetOrAddKeyword(name)), m_name(std::move(name)), m_group(&group), m_index(index) {}

void CIdea::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
        case KEYWORD_MAY_EXPLORE: m_mayExplore = ReadYesValue(reader); break;
        case KEYWORD_CB_ON_RELIGIOUS_ENEMIES: m_cbOnReligiousEnemies = ReadYesValue(reader); break;
        case KEYWORD_CB_ON_GOVERNMENT_ENEMIES: m_cbOnGovernmentEnemies = ReadYesValue(reader); break;
        case KEYWORD_NO_RELIGION_PENALTY: m_noReligionPenalty = ReadYesValue(reader); break;
        case KEYWORD_TRIGGER: reader.ReadBlock(m_trigger); break;
        // The base takes the modifier keys and "icon", and logs a key it doesn't know as an error.
        default: CModifier::HandleToken(reader, kind); break;
    }
}

std::string CIdea::GetValuesText() const {
    std::string text;
    if (m_mayExplore) text = LocalizeKey(OSTREL_TEXT_SOURCE, "MAY_EXPLORE");
    const std::pair<bool, const char*> permissions[] = {
        {m_cbOnReligiousEnemies, "MAY_ATTACK_RELIGIOUS_ENEMIES"},
        {m_cbOnGovernmentEnemies, "MAY_ATTACK_GOVERNMENT_ENEMIES"},
        {m_noReligionPenalty, "NO_RELIGION_PENALTY"}};
    for (const auto& [set, key] : permissions) {
        if (!set) continue;
        if (!text.empty()) text += "\n";
        text += LocalizeKey(OSTREL_TEXT_SOURCE, key);
    }
    // Parts the permissions from the modifier lines; with no permission granted, the text starts
    // directly with the modifier's values.
    if (!text.empty()) text += "\n";
    return text + CModifier::GetValuesText();
}

std::string CIdea::GetLocalizedName() const {
    return LocalizeKey(OSTREL_TEXT_SOURCE, m_name);
}

std::string CIdea::GetDescription() const {
    return LocalizeKey(OSTREL_TEXT_SOURCE, m_name + "_desc");
}

bool CIdea::IsAllowed(const CCountryTag& country) const {
    CEventScope scope(country);
    return m_trigger.Evaluate(scope);
}

CNullIdea::CNullIdea() : CIdea("noidea", CIdeaGroup::GetNullGroup(), 0) {
    // The base constructor does not enter an idea in its group: ReadGroup does so for ideas from
    // the file, and the null idea has to do it itself.
    CIdeaGroup::GetNullGroup().m_ideas.push_back(this);
}

CNullIdea::~CNullIdea() {
    std::erase(CIdeaGroup::GetNullGroup().m_ideas, this);
}

CNullIdea& CNullIdea::GetInstance() {
    static CNullIdea instance;
    return instance;
}

CIdeaGroup& CIdeaGroup::GetNullGroup() {
    // Never released: the null idea, destroyed at exit, removes itself from it.
    static CIdeaGroup* group = new CIdeaGroup("none");
    return *group;
}

std::string CIdeaGroup::GetLocalizedName() const {
    return LocalizeKey(OSTREL_TEXT_SOURCE, m_name);
}

namespace {
// The one database: set by GetInstance on first use, emptied by Release.
std::unique_ptr<CIdeaDatabase> g_ideaDatabase;
}  // namespace

CIdeaDatabase& CIdeaDatabase::GetInstance() {
    // The constructor is private, so std::make_unique could not call it.
    if (!g_ideaDatabase) g_ideaDatabase.reset(new CIdeaDatabase);
    return *g_ideaDatabase;
}

void CIdeaDatabase::Release() {
    // References to the database, its groups or its ideas dangle from here on; the next
    // GetInstance starts an empty database.
    g_ideaDatabase.reset();
}

void CIdeaDatabase::ReadGroup(CReader& reader, CIdeaGroup& group) {
    while (!reader.IsBlockEnd() && reader.NextToken()) {
        if (!ExpectBlockValue(reader)) continue;
        // An entry that is not a block was passed over above and uses up no index.
        auto idea = std::make_unique<CIdea>(reader.GetKey().GetText(), group, m_ideaCount++);
        group.m_ideas.push_back(idea.get());
        // A repeated name changes only what the lookup finds: both ideas stay in the group, each
        // with its own index.
        m_hash.Add(idea->GetTag(), *idea);
        idea->Read(reader);
        // Moving the pointer leaves the idea at its address, so the entries made above stay valid.
        m_ideas.push_back(std::move(idea));
    }
    reader.Advance();
}

void CIdeaDatabase::Read(CReader& reader) {
    // The lookup and the group list go first, as they point to objects that the next lines delete.
    m_hash.RemoveAll();
    m_groups.clear();
    m_ownedGroups.clear();
    m_ideas.clear();
    CNullIdea& nullIdea = CNullIdea::GetInstance();
    m_hash.Add(nullIdea.GetTag(), nullIdea);
    m_groups.push_back(&CIdeaGroup::GetNullGroup());
    // Index 0 belongs to the null idea. Two groups of 2 and 3 ideas get 1 to 5 and leave the
    // counter at 6, which the decrement after the loop turns into 5, the last index used; a file
    // without ideas gives 0.
    m_ideaCount = 1;
    while (!reader.IsEndOfFile() && reader.NextToken()) {
        if (!ExpectBlockValue(reader)) continue;
        m_ownedGroups.push_back(std::make_unique<CIdeaGroup>(reader.GetKey().GetText()));
        m_groups.push_back(m_ownedGroups.back().get());
        ReadGroup(reader, *m_groups.back());
    }
    m_ideaCount -= 1;
    for (size_t i = 0; i < m_groups.size(); ++i) {
        std::string ideas;
        for (const CIdea* idea : m_groups[i]->GetIdeas()) ideas += idea->GetLocalizedName() + " ";
        LOG(LOG_SETUP) << "Idea Group #" << i << " tag = " << m_groups[i]->GetTag()
                       << " name = " << m_groups[i]->GetLocalizedName() << " ===>" << ideas << std::endl;
    }
}
