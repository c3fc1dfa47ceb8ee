// The game set-up, view 3 of the front end, on the panel's child "lobby", in the form a single player
// needs: on entering, the local player is added to the game (an addplayer command for this machine).
// The bookmarks are listed by display name on the buttons "bookmark_1" to "bookmark_4" (the ones beyond
// the list hidden); a click posts a select-bookmark command, whose execution reaches ApplyBookmark
// through the front end: the history date is set to the bookmark's (a sethistoricaldate command), its
// description goes to "bookmark_description" and its countries to the shield buttons "country_1" to
// "country_4" (their tags as captions). A shield, or a click on a province of a country, posts a
// set_controller command for this machine. "play_button", enabled once a bookmark is applied and the
// local player holds a country, posts a setrandom then a startgame command; when the start has been
// received the front end is asked to launch. "back_button" clears the bookmark and returns to the main
// menu. "selected_country" names the local player's country.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "country/countrytag.h"
#include "frontend/bookmark.h"
#include "frontend/frontendview.h"

class CCommand;
class CMemoryBuffer;

class CGameSetup : public CFrontEndView {
public:
    static constexpr int32_t BookmarkButtons = 4;
    static constexpr int32_t CountryButtons = 4;

    CGameSetup(CFrontEnd& frontEnd, CFixedWindow* window);

    // Adds the local player (once per machine) and lists the bookmarks.
    void Enter() override;
    // The window shown and the front-end panel's own picture hidden.
    void Show() override;
    // The window hidden and the menu's camera back.
    void Hide() override;
    // "play_button" enabled or disabled; the launch requested once the start has been received.
    void Update() override;
    // The province's owner picked as the local player's country.
    void OnProvinceClicked(CProvince& province) override;
    // No bookmark chosen, the texts and shields emptied.
    void Reset() override;

    // The display name of the bookmark applied; empty for none.
    const std::string& GetBookmarkName() const;
    bool HasBookmark() const { return m_hasBookmark; }
    const CBookmark& GetBookmark() const { return m_bookmark; }
    // Takes the bookmark as chosen: the history date set to it, its description and countries shown.
    void ApplyBookmark(const CBookmark& bookmark);
    void ClearBookmark();
    // A saved game to load and its start: kept for the set-up to come; nothing is loaded yet.
    void OnLoadGame(std::unique_ptr<CMemoryBuffer> game);
    void OnLoadGameStart() {}

    // What the buttons do, for the screen and the tests.
    void PickBookmark(int32_t index);
    void PickCountry(const CCountryTag& tag);
    void Play();
    // The country the local player holds in the game state; the null tag for none.
    CCountryTag GetLocalCountry() const;
    bool IsPlayEnabled() const;

protected:
    void OnButton(const std::string& name) override;

private:
    void Post(std::unique_ptr<CCommand> command);
    int32_t GetMachineId() const;
    void ShowBookmarkTexts();
    void SetCaption(const std::string& element, const std::string& text, bool shown);

    bool m_hasBookmark = false;
    CBookmark m_bookmark;
    std::vector<CBookmark> m_listed;
    bool m_playPosted = false;
    std::unique_ptr<CMemoryBuffer> m_gameToLoad;
};
