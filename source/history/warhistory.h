// The history of a war: its name and dated entries that add and remove attackers and defenders and
// record battles.
//
// A war of the history folder's "Wars" (one war a file) reads its file into its history; a war fought
// in the game records its changes as they happen (CWar::RecordHistoryChange) and saves the history
// with itself. Every entry and undated change that any war's history reads is also listed, without
// being owned, in the history database's war-history head, which replays all wars' changes in date
// order.
//
// Keys: "name" (a text), "add_attacker", "rem_attacker", "add_defender", "rem_defender" (a country
// tag, letter case not counted), "battle" (a battle result's block); a key that begins with a number
// is a dated block of such keys. Any other key is passed over with its whole value.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "country/countrytag.h"
#include "history/historyentry.h"
#include "persist/keywordids.h"

class CBattleResult;
class CWar;

// A dated entry of a war's history (and the base of the head and the changes); its war is none for
// the history database's war-history head.
class CWarHistoryEntry : public CHistoryEntry {
public:
    explicit CWarHistoryEntry(CWar* war, int32_t type = KEYWORD_ACTIVE_WAR, bool head = false)
        : CHistoryEntry(type, head), m_war(war) {}

    CWar* GetWar() const { return m_war; }
    // The battle a "battle" change holds; none for everything else.
    virtual CBattleResult* GetBattleResult() const { return nullptr; }
    // The factory: a change made from the key is added to this entry.
    void HandleToken(CReader& reader, int32_t kind) override;

protected:
    // The change of the key, read from its value; none for a key the factory does not take (its
    // value is skipped).
    std::shared_ptr<CHistoryEntry> MakeChange(CReader& reader, int32_t kind) const;

private:
    CWar* m_war;
};

// The head of a war's history.
class CWarHistory final : public CWarHistoryEntry {
public:
    explicit CWarHistory(CWar* war) : CWarHistoryEntry(war, KEYWORD_ACTIVE_WAR, true) {}

    // Dated blocks and undated changes, each also filed in the history database's war-history head.
    void HandleToken(CReader& reader, int32_t kind) override;
    // Takes the child out (no tree lists it any longer here).
    void RemoveChild(const CHistoryEntry& child);

protected:
    std::unique_ptr<CHistoryEntry> MakeDatedEntry() const override;
};

// "name": the war's name; forward keeps the name it had, backward puts it back.
class CNameChange final : public CWarHistoryEntry {
public:
    CNameChange(CWar* war, std::string name) : CWarHistoryEntry(war, KEYWORD_NAME), m_name(std::move(name)) {}
    const std::string& GetName() const { return m_name; }
    void Apply(bool forward) override;
    void Write(CWriter& writer) const override;

private:
    std::string m_name;
    std::string m_saved;
};

// "add_attacker", "rem_attacker", "add_defender", "rem_defender": a country joins or leaves a side
// (an add forward and a removal backward join, the others leave), never recording history.
class CWarSideChange final : public CWarHistoryEntry {
public:
    CWarSideChange(CWar* war, int32_t type, const CCountryTag& tag) : CWarHistoryEntry(war, type), m_tag(tag) {}
    const CCountryTag& GetTag() const { return m_tag; }
    void Apply(bool forward) override;
    void Write(CWriter& writer) const override;

private:
    CCountryTag m_tag;
};

// "battle": a battle of the war. The change owns its result; the war's battle list only points at it.
// Replaying changes nothing in the war: its battles are collected from the history.
class CBattleResultChange final : public CWarHistoryEntry {
public:
    CBattleResultChange(CWar* war, std::shared_ptr<CBattleResult> result);
    CBattleResult* GetBattleResult() const override { return m_result.get(); }
    void Apply(bool forward) override;
    void Write(CWriter& writer) const override;

private:
    std::shared_ptr<CBattleResult> m_result;
};
