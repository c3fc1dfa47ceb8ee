// Message types, messages and the message handler.
//
// Every notification of the game is a CMessage of a named CMessageType, whose settings say how it
// reaches the player (log, map text, popup, pausing popup, an option popup). The handler owns the
// types, read at start-up from "interface\messagetypes_custom.txt" (the player's own settings, when it
// exists) and then "interface\messagetypes.txt": the first definition of a name wins, so the player's
// settings replace the shipped ones. A name that no file defines gives the null type "NULL_MESSAGE".
//
// Posting records the message in the handler's list of posted messages while messages are enabled;
// the dialogs, the map texts and the message log take them from there as the interface grows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/point.h"
#include "country/countrytag.h"
#include "definitions/definitiondatabase.h"
#include "persist/persistent.h"

class CReader;

class CMessageType : public CPersistent {
public:
    explicit CMessageType(std::string name) : m_name(std::move(name)) {}

    // "log", "onmap", "popup", "idle", "option", "pausepopup" as yes or no.
    void WriteContents(CWriter& writer) const override;
    // The six keys, each yes or no; any other key, or another value, is a read error.
    void HandleToken(CReader& reader, int32_t kind) override;

    const std::string& GetTag() const { return m_name; }
    bool IsOnMap() const { return m_onMap; }
    bool IsLog() const { return m_log; }
    bool IsPopup() const { return m_popup; }
    bool IsIdle() const { return m_idle; }
    bool IsPausePopup() const { return m_pausePopup; }
    bool IsOption() const { return m_option; }
    void SetOnMap(bool on) { m_onMap = on; }
    void SetLog(bool on) { m_log = on; }
    void SetPopup(bool on) { m_popup = on; }
    void SetPausePopup(bool on) { m_pausePopup = on; }
    // The popup layout: 0 default, 1 land battle, 2 naval battle, 3 new colony (NewColonyDialog).
    int32_t GetDialogKind() const { return m_dialogKind; }
    void SetDialogKind(int32_t kind) { m_dialogKind = kind; }

private:
    bool m_onMap = false;
    bool m_log = true;
    bool m_popup = false;
    bool m_idle = false;
    bool m_pausePopup = false;
    std::string m_name;
    int32_t m_dialogKind = 0;
    bool m_option = false;
};

// "NULL_MESSAGE" with every default: the type of names that no file defines.
class CNullMessageType final : public CMessageType {
public:
    CNullMessageType() : CMessageType("NULL_MESSAGE") {}
};

CMessageType& GetNullMessageType();

// One named text parameter of a message: the placeholder key ("KING", "COUNTRY") and its value.
struct CTextParameter {
    std::string key;
    std::string value;
};
using CTextParameterList = std::vector<CTextParameter>;

// The popup layout of the colony messages: the chance, cost, time and province texts with the outcome.
constexpr int32_t NewColonyDialog = 3;

// A notification: its type, the text parameters, the countries and the province it concerns and an
// extra text. A message without a province concerns the capital of its first set country.
class CMessage {
public:
    CMessage(const CMessageType& type, CTextParameterList parameters, const CCountryTag& firstTag,
             int32_t provinceId = 0, const CCountryTag& secondTag = CCountryTag(), std::string extraText = {});

    const CMessageType& GetType() const { return *m_type; }
    const CTextParameterList& GetParameters() const { return m_parameters; }
    // The value of a parameter; empty when the message has none of that key.
    std::string GetParameter(const std::string& key) const;
    const CCountryTag& GetFirstTag() const { return m_firstTag; }
    const CCountryTag& GetSecondTag() const { return m_secondTag; }
    int32_t GetProvinceId() const { return m_provinceId; }
    const std::string& GetExtraText() const { return m_extraText; }

    // The answer the popup gives (the colony dialog's "send again"); clear when made.
    bool GetAnswer() const { return m_answer; }
    void SetAnswer(bool answer) { m_answer = answer; }
    // The object the message was posted with (CMessageHandler::AddMessage<T>), none otherwise.
    const void* GetObject() const { return m_object; }
    // Runs the callback posted with the message on its object; true when there is none.
    bool RunCallback() const { return m_callback ? m_callback(*this) : true; }
    void SetObject(const void* object, std::function<bool(const CMessage&)> callback) {
        m_object = object;
        m_callback = std::move(callback);
    }

private:
    const CMessageType* m_type;
    CTextParameterList m_parameters;
    CCountryTag m_firstTag;
    int32_t m_provinceId;
    CCountryTag m_secondTag;
    std::string m_extraText;
    bool m_answer = false;
    const void* m_object = nullptr;
    std::function<bool(const CMessage&)> m_callback;
};

// The most messages the handler keeps: the log shows the last ones a player can still read, and a
// long game does not pile up every message it ever posted.
constexpr size_t MESSAGE_LOG_LIMIT = 100;

class CMessageHandler {
public:
    // The single handler, made on first use: enabled, no types.
    static CMessageHandler& GetInstance();
    // Deletes the handler with its types and posted messages; the next GetInstance makes a new one.
    static void Release();

    // Reads one message types file to its end (see above) and deletes the reader. A read error logs
    // "Failed to read message types" and ends the file; the types read before it stay.
    void ReadMessageTypes(std::unique_ptr<CReader> reader);
    // The type of exactly that name; else logs "Failed to find message type: " and the name under
    // "Error" and gives the null type.
    CMessageType& GetMessageType(const std::string& name) const;
    // The types in the order they were first read.
    const std::vector<std::unique_ptr<CMessageType>>& GetMessageTypes() const { return m_types; }

    void Enable() { m_enabled = true; }
    void Disable() { m_enabled = false; }
    bool IsEnabled() const { return m_enabled; }
    // 1, 2, ... 10, then 0 again: the cascade of popups.
    int32_t NextPopupIndex();

    // Posts a message: recorded while messages are enabled, dropped otherwise. Only the last
    // MESSAGE_LOG_LIMIT are kept; an older one leaves as a new one comes.
    void AddMessage(CMessage message);
    // Posts a message with the object it concerns and the object's member that answers the popup
    // (none: the popup only closes).
    template <class T>
    void AddMessage(CMessage message, T& object, bool (T::*callback)(const CMessage&)) {
        std::function<bool(const CMessage&)> call;
        if (callback) call = [&object, callback](const CMessage& posted) { return (object.*callback)(posted); };
        message.SetObject(&object, std::move(call));
        AddMessage(std::move(message));
    }

    // The handler's own callbacks. Go to province: the map turns to the message's province. Re-send
    // colonist: with the answer set and the local player's country able to send a colonist to the
    // message's province, a new colonist is ordered there; otherwise the map turns to it. Both answer
    // true.
    bool GoToProvince(const CMessage& message);
    bool ResendColonist(const CMessage& message);
    // The order a re-send makes (country, province id); until the colonist order exists, kept here.
    struct SColonistOrder {
        CCountryTag country;
        int32_t provinceId = 0;
    };
    const std::vector<SColonistOrder>& GetColonistOrders() const { return m_colonistOrders; }
    std::vector<CMessage>& GetPostedMessages() { return m_posted; }
    const std::vector<CMessage>& GetPostedMessages() const { return m_posted; }
    void ClearPostedMessages() { m_posted.clear(); }

private:
    CMessageHandler() = default;

    CNameHash<CMessageType> m_table;
    std::vector<std::unique_ptr<CMessageType>> m_types;
    int32_t m_popupIndex = 0;
    bool m_enabled = true;
    std::vector<CMessage> m_posted;
    std::vector<SColonistOrder> m_colonistOrders;
};

// Where a message popup opens the settings window of its message type when it is right-clicked (its
// background or a bound button): at the pointer, 150 pixels higher, moved back so that the window's
// bottom and right edge stay on the screen and its top and left edge do not leave it either.
SPoint PlaceMessageSettingWindow(SPoint pointer, SPoint windowSize, SPoint screenSize);
