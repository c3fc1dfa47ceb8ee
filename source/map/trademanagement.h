// The trade state of a game: every centre of trade, the colours of centres, the ranked provinces that
// could become a centre and the provinces whose centre died of stagnation. It founds and abolishes
// centres, keeps their number in step with the owned world, attaches every owned province to its best
// centre, and runs the monthly sharing and the daily arrivals of merchants. The game state owns it and
// saves it as its "trade" block.
//
// Stagnation: each month a centre's stagnation grows by a term of its merchants and trade routes; an
// arriving merchant sets it back (economy define 1), and a centre that reaches 100.000 is abolished,
// its location kept out of the candidates while it is among the five latest stagnated provinces.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/list.h"
#include "country/countrytag.h"
#include "definitions/fixedpoint.h"
#include "persist/color.h"
#include "persist/persistent.h"

class CCenterOfTrade;
class CCountry;
class CCulture;
class CReligion;
class CMap;
class CProvince;

class CTradeManagement : public CPersistent {
public:
    using CCenterList = CList<std::unique_ptr<CCenterOfTrade>>;
    using CCandidate = std::pair<CProvince*, CFixedPoint>;

    CTradeManagement();
    ~CTradeManagement() override;
    CTradeManagement(const CTradeManagement&) = delete;
    CTradeManagement& operator=(const CTradeManagement&) = delete;

    // Appends every "color" of "common\cot_colors.txt" (the active mod's copy under a mod) to the
    // colour list; other keys are passed over.
    void LoadColors();
    // The same from a reader over such a file.
    void ReadColors(CReader& reader);
    // The first centre takes the first colour, and so on; centres beyond the colours keep theirs.
    void AssignColors();
    const CList<CColor>& GetColors() const { return m_colors; }

    const CCenterList& GetCentersOfTrade() const { return m_centers; }
    // The centre located in the province; none when there is none.
    CCenterOfTrade* FindCenterAt(const CProvince& province) const;
    const CList<CCandidate>& GetCandidates() const { return m_candidates; }
    const CList<CProvince*>& GetStagnated() const { return m_stagnated; }

    // Deletes every centre (each province of the map pointing to one points to the null centre) and
    // empties the candidates and the stagnated list; the colours stay.
    void Clear();

    // Founds a centre in the province, which leaves its old centre for the new one; with history, a
    // "cot = yes" entry at today's date. "COTGAIN" unless the local player has not discovered it
    // under terra incognita. The new centre.
    CCenterOfTrade& CreateCenterOfTrade(CProvince& province, bool withHistory);
    // Abolishes the centre located in the province (with history, a "cot = no" entry first, even when
    // there is none); its members, the location included, go to the best remaining centres.
    // "COTREMOVE" as for founding.
    void DestroyCenterOfTrade(CProvince& province, bool withHistory);
    // The owned provinces divided by economy define 5 (1 for a define below 1.000), in whole numbers.
    int32_t GetMaxCentersOfTrade() const;
    // The owned cores of their owners that are no colony, no stagnated province and no centre yet,
    // best trade attraction first (equal ones in province order).
    void RebuildCandidates();
    // Founds a centre, with history, in the best candidate, whose owner starts with one merchant.
    void CreateBestCandidate();
    // The province the head of the candidates made now would be (none without candidates).
    CProvince* FindBestCandidate() const;

    // Attaches an owned province to the centre with the best score for it (ties: the earlier centre);
    // a location stays with its own centre. Without centres the province points to the null centre.
    void AttachProvince(CProvince& province);
    // Every province from id 1, as AttachProvince attaches each; what each centre's score takes from
    // the centre and from the relations of two countries is taken once for the pass. A province asks
    // the centres nearest first and stops where even the best terms a centre could have, divided by
    // its distance, stay below the best score found: no centre further away could score more.
    // A province keeps the choice of the pass before when nothing its choice read has changed since
    // (its owner, culture, religion and knowers, each centre's attraction, owner, owner's religion
    // and accepted cultures, the owner's status terms toward each centre's owner and knowledge of its
    // location) but the terms of some centres: the chosen one's score may have grown, and a centre
    // whose terms changed or that was founded since takes the choice when it now scores above it.
    void AttachAllProvinces();
    // The next AttachAllProvinces scores every province afresh.
    void ForgetKept() { m_keptValid = false; }

    // Abolishes the stagnated centres, founds one in the best candidate when below the maximum (the
    // candidates' list is left empty), attaches every province,
    // shares every centre's income and grows its stagnation, shortens the stagnated list to five by
    // one a month and assigns the colours.
    void MonthlyUpdate();

    // One "cot" block per centre, then one "stagnated" id per stagnated province.
    void WriteContents(CWriter& writer) const override;
    // "cot" reads a new centre (dropped, with a log line, when its location is missing, outside the
    // provinces or already a centre's); "stagnated" an id of the province table (else dropped with a
    // log line); other keys are passed over.
    void HandleToken(CReader& reader, int32_t kind) override;
    // Every centre's location points to it again; the colours.
    void PostRead() override;

private:
    // Every candidate in province order: the owned cores of their owners that are no colony, no
    // stagnated province and no centre yet.
    template <class Visit>
    void ForEachCandidate(Visit visit) const;
    // Founds a centre, with history, in the province, whose owner starts with one merchant.
    void CreateCandidate(CProvince& province);
    // Every province of the map that points to one of the centres points to the null centre.
    void ReleaseProvinces() const;
    // What a centre's score for any province takes from the centre: its location with the location's
    // attraction and owner, and the map's distances from the location by province id (none without a
    // map).
    struct SCentreFacts {
        CCenterOfTrade* centre;
        const CProvince* location;
        CCountryTag owner;
        const CCountry* ownerCountry;
        int64_t attraction;
        const std::vector<CFixedPoint>* distances;
    };
    // The status terms of a province owner toward each centre's owner, taken once per pair of
    // countries as the first province asks.
    class CStatusScores {
    public:
        CStatusScores() = default;
        explicit CStatusScores(const std::vector<SCentreFacts>& centres) { Reset(centres); }
        // Forgets every term taken, for the centres of a new pass; the buffers are kept.
        void Reset(const std::vector<SCentreFacts>& centres);
        int32_t Get(const CCountry& owner, const CCountryTag& other);
        // The same with the owner's row (RowOf) found before.
        int32_t Get(const CCountry& owner, size_t row, const CCountryTag& other);
        // Takes the owner's terms toward every centre's owner at once, unless they are taken already.
        void Fill(const CCountry& owner, const std::vector<SCentreFacts>& centres);

        // Where the owner's terms begin in the scores: its row is made on its first question.
        size_t RowOf(const CCountry& owner);

    private:
        // No score is -1 (every term is whole thousands): a row of unknown scores is filled bytewise.
        static constexpr int32_t Unknown = -1;
        static size_t IndexOf(const CCountryTag& tag) {
            return static_cast<size_t>(tag.GetIndex() < 0 ? 0 : tag.GetIndex());
        }

        size_t m_width = 0;             // one past the highest country index of a centre's owner
        std::vector<size_t> m_rows;     // by owner index, one past its row's start; 0 for none yet
        std::vector<int32_t> m_scores;  // a row of terms per owner asked, by the other country's index
        std::vector<bool> m_filled;     // by owner index: every centre owner's terms taken
    };
    // A centre's location and its distance to a province, in the order in which the province asks
    // the centres: nearest first, equal distances by location id.
    struct SNearCentre {
        int32_t distance;
        int32_t location;
        bool operator<(const SNearCentre& other) const {
            return distance != other.distance ? distance < other.distance : location < other.location;
        }
    };
    // The centres in list order.
    std::vector<SCentreFacts> GatherCentres() const;
    // The distance of the centre's score for the province: the map's row, else the province's own.
    static int64_t DistanceOf(const CProvince& province, const SCentreFacts& centre);
    // Brings the nearest-first lists up to the centres: the centres founded and abolished since the
    // pass before are noted for the lists (NearestOf), every list is made afresh on a new map. False,
    // and no lists, when a centre has no distance row, two centres share a province or one lies
    // outside the province table.
    bool UpdateNearest(const std::vector<SCentreFacts>& centres);
    void ForgetNearest();
    // The province's list, brought up to the pass's centres (with their places by location id) on
    // its first question since they changed: the changes noted since are made in it in their order,
    // each centre founded put in and each abolished taken out, or it is made afresh after many.
    const std::vector<SNearCentre>& NearestOf(const CProvince& province, const std::vector<SCentreFacts>& centres,
                                              const std::vector<int32_t>& indexAt);
    // The centres abolished and founded by one pass that changed them, each in location order.
    struct SNearestChange {
        std::vector<int32_t> gone;
        std::vector<int32_t> founded;
    };
    // A province's move of the pass: the centre it left (none) and the one it joined (none: the null
    // centre).
    struct SMove {
        CProvince* province;
        CCenterOfTrade* from;
        CCenterOfTrade* to;
    };
    // The best score and the index of the chosen centre of an attachment (the number of centres for
    // none).
    struct SChoice {
        int64_t best;
        size_t chosen;
    };
    // Attaches the province as AttachProvince does, asking the centres in its nearest-first list; with
    // moves, the province's move is noted there and the member lists are left to MoveMembers. The
    // choice made; none (and nothing changed) for a province without owner or a centre's location.
    std::optional<SChoice> AttachNearest(CProvince& province, const std::vector<SCentreFacts>& centres,
                                         const std::vector<int32_t>& indexAt, int64_t bestTerms,
                                         CStatusScores& statusScores, std::vector<SMove>* moves);

    // What a province's choice of the last pass read, kept for the next pass: the province keeps its
    // choice while none of it changed (and no other centre's score could now beat it). Not saved;
    // after a load, a new map, a switch of terra incognita or a pass of another form every province
    // is scored again.
    struct SKeptCentre {
        const CCenterOfTrade* centre;
        int32_t location;
        int64_t attraction;
        int32_t owner;  // the owner's country index
        const CCountry* ownerCountry;
        const CReligion* religion;
        std::vector<const CCulture*> accepted;
    };
    struct SKeptProvince {
        const CProvince* province = nullptr;  // none: nothing kept
        const CCenterOfTrade* centre = nullptr;  // what the province pointed to after the pass
        int64_t best = 0;
        int32_t chosen = 0;  // the chosen centre's location; 0 for none
        int32_t owner = 0;
        const CCulture* culture = nullptr;
        const CReligion* religion = nullptr;
        uint32_t discoveries = 0;
        // The farthest distance of a centre other than the chosen one whose best terms could reach
        // the best score (INT32_MAX: not known, INT32_MIN: none). While every centre's own facts
        // stay, no further centre can reach it.
        int32_t reach = INT32_MAX;
    };
    // The terms a centre's score takes from the relations of a province owner toward its owner, with
    // the owner's knowledge of its location: the status terms x 2, plus 1 when under terra incognita
    // the owner does not know the location.
    static int32_t OwnerTerms(const CCountryTag& owner, const CCountry* country, size_t row,
                              const SCentreFacts& centre, bool terraIncognita, CStatusScores& statusScores);
    // What a pass that keeps choices takes once: the centres with their places by location, the best
    // terms any centre's score can have for a province of another owner and, by owner index, for one
    // of the owner (INT64_MIN: it owns none), each centre's place among the kept centres (-1: none),
    // whether what its score takes from the centre alone is as kept (1) or not (0), the centres for
    // which it is not (in list order), the kept centres that remain with their own facts as kept
    // (their places among the kept and in the list, in the order of both) and, by owner index, the
    // answer of OwnerTermsKept once asked.
    struct SSameCentre {
        size_t kept;
        size_t index;
    };
    struct SKeepingPass {
        const std::vector<SCentreFacts>& centres;
        const std::vector<int32_t>& indexAt;
        int64_t foreignTerms;
        std::vector<int64_t> ownTerms;
        bool terraIncognita;
        CStatusScores& statusScores;
        std::vector<int32_t> keptIndex;
        std::vector<uint8_t> centreSame;
        std::vector<size_t> changed;
        std::vector<SSameCentre> sameKept;
        std::vector<int8_t> ownerTermsKept;
    };
    // Where the owner's row of OwnerTerms of this pass begins in m_terms, made (every term unknown)
    // on its first question.
    size_t TermsRowOf(size_t ownerIndex, size_t width);
    // The owner's OwnerTerms toward the centre of the index, made on the first question of the pass
    // into the owner's row, and whether they are what the last pass found for the centre.
    bool TermsKept(SKeepingPass& pass, const CCountryTag& ownerTag, const CCountry* owner, size_t statusRow,
                   size_t index);
    // Whether every OwnerTerms of the owner that the last pass took toward a centre whose own facts are
    // as kept is the same now (each is taken into this pass's row, for the next pass to compare), asked
    // once per owner in the pass. Every centre within a kept reach that could reach a kept score was
    // asked in the pass before, so its terms are among them.
    bool OwnerTermsKept(SKeepingPass& pass, const CCountryTag& ownerTag, const CCountry* owner, size_t statusRow);
    // The best terms any centre's score can have for a province of the owner (a centre of another
    // country is never its owner's own).
    static int64_t BestTermsOf(const SKeepingPass& pass, const CCountryTag& ownerTag);
    // Whether the most the centre's score for the province could be at the distance, by its own best
    // terms, reaches the score.
    static bool MayReach(const CProvince& province, const SCentreFacts& centre, int32_t distance, int64_t best);
    // The reach of a choice the pass made afresh for the province (INT32_MIN: no other centre can
    // reach its score): the farthest of the other centres that might reach it. Each one's terms are
    // taken into the pass's row, for the next pass to compare.
    int32_t ReachOf(SKeepingPass& pass, const CProvince& province, const CCountry* owner, size_t statusRow,
                    const SChoice& choice);
    // Whether the province's choice can be made from what the last pass kept of it: the province, its
    // culture, religion and knowers are those of the last pass and it points where the pass left it;
    // the chosen centre keeps its terms, or scores no less than before with the terms it has now; and
    // of the other centres that might reach its score (nearest first, until even the best terms over
    // the distance stay below it; beyond the kept reach only the changed ones), those that keep
    // their terms score as before. The best of the chosen one and the others scored now (ties: the
    // earlier in the list) is the choice, noted in the kept facts with its score and reach.
    bool ChooseFromKept(SKeepingPass& pass, const CProvince& province, SKeptProvince& kept,
                          const CCountry* owner, size_t statusRow);

    // The member lists as the moves, made one after the other in their order, leave them: each left
    // centre lets go of the province, each joined one appends it.
    void MoveMembers(const std::vector<SMove>& moves);
    // The score of the centre for the province at the distance of the two (DistanceOf).
    CFixedPoint ScoreCenter(const CProvince& province, const SCentreFacts& centre, bool terraIncognita,
                            CStatusScores& statusScores, int64_t distance) const;
    // The same with the province owner's country (none) and its row of status terms found before.
    CFixedPoint ScoreCenter(const CProvince& province, const CCountry* owner, size_t row, const SCentreFacts& centre,
                            bool terraIncognita, CStatusScores& statusScores, int64_t distance) const;
    void AttachProvince(CProvince& province, const std::vector<SCentreFacts>& centres, CStatusScores& statusScores);
    // "COTGAIN" or "COTREMOVE" for the province, unless the local player does not know it.
    void PostCenterMessage(const char* type, const CProvince& province) const;

    CList<CColor> m_colors;
    CCenterList m_centers;
    CList<CCandidate> m_candidates;
    // The nodes of the candidates made before, for the next list: it is made afresh most months.
    CList<CCandidate> m_spareCandidates;
    CList<CProvince*> m_stagnated;
    // Not saved, made again from the centres and the map: by province id, the centres nearest first,
    // and how many of the changes noted since each list was made afresh it holds (NearestOf); the
    // changes; the sorted locations and the map they were made for.
    std::vector<std::vector<SNearCentre>> m_nearest;
    std::vector<uint32_t> m_nearestMade;
    std::vector<SNearestChange> m_nearestChanges;
    std::vector<int32_t> m_nearestLocations;
    const CMap* m_nearestMap = nullptr;
    // Not saved: what the last pass of AttachAllProvinces read (SKeptCentre, SKeptProvince), kept
    // current by that pass alone; any other pass, a load or Clear drops it.
    bool m_keptValid = false;
    bool m_keptTerraIncognita = false;
    const CMap* m_keptMap = nullptr;
    std::vector<SKeptCentre> m_keptCentres;
    // By owner country index, where its row of OwnerTerms toward the kept centres begins (-1: none);
    // a term never asked in its pass is UNKNOWN_TERMS.
    std::vector<int64_t> m_keptRows;
    std::vector<int32_t> m_keptTerms;
    std::vector<SKeptProvince> m_keptProvinces;
    // The pass's own rows of OwnerTerms (UNKNOWN_TERMS until asked), by owner index: the kept ones of the
    // next pass.
    std::vector<int64_t> m_rows;
    std::vector<int32_t> m_terms;
    // Not saved, only buffers of AttachAllProvinces reused from pass to pass, each made afresh for its
    // pass: the status terms, the centres' places by location id, the moves and, by id, the moved
    // provinces with the centres they left.
    CStatusScores m_statusScores;
    std::vector<int32_t> m_indexAt;
    std::vector<SMove> m_moves;
    struct SLeft {
        const CProvince* province = nullptr;
        const CCenterOfTrade* centre = nullptr;
    };
    std::vector<SLeft> m_left;
};

// The daily arrivals of merchants in every centre, in list order.
void UpdateCentersOfTrade();
