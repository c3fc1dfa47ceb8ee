// Chat: a chat buffer collects the lines of one chat (in-game, game setup, metaserver lobby) and tells
// its views of each new one. Lines travel as commands, so every machine of the session adds the same
// lines to its own buffer in command order: the buffer has the same object id on every machine and
// the commands name it by that id. CChatMessageCommand carries a structured chat line;
// CChatBuffer::CWriteToChatBuffer carries a plain line of user and text and is a session command, so
// a machine that joins later gets the lobby chat replayed with the session history.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/list.h"
#include "base/observable.h"
#include "id/id.h"
#include "id/objectreference.h"
#include "net/command.h"

class CChatBuffer;
class CTextBuffer;
class CTextBufferObserver;

// The type ids of the chat commands.
constexpr int32_t TYPE_WRITE_TO_CHAT_BUFFER = 330;  // "writetochatbuffer"
constexpr int32_t TYPE_CHAT_MESSAGE = 332;          // "chatmessage"

// One line of a chat. The display texts use the colour codes of the interface's text drawing:
// "\xA7Y" (yellow) and "\xA7W" (white).
class CChatLine : public CPersistent {
public:
    // "message".
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;

    // The line's keyword: its key in a chat command.
    virtual int32_t GetType() const = 0;
    virtual std::unique_ptr<CChatLine> Clone() const = 0;
    virtual std::string GetDisplayText() const { return m_message; }

    const std::string& GetMessage() const { return m_message; }
    void SetMessage(const std::string& message) { m_message = message; }

protected:
    CChatLine() = default;
    CChatLine(const CChatLine&) = default;

private:
    std::string m_message;
};

// A line the program writes itself ("systemmessage"), shown as its message.
class CSystemChatLine : public CChatLine {
public:
    CSystemChatLine() = default;
    explicit CSystemChatLine(const std::string& message) { SetMessage(message); }
    int32_t GetType() const override { return 302; }
    std::unique_ptr<CChatLine> Clone() const override { return std::make_unique<CSystemChatLine>(*this); }
};

// A player's line ("standardchatmessage"): "\xA7Y<user>\xA7W: <message>", or the message alone when
// there is no user.
class CUserChatLine : public CChatLine {
public:
    CUserChatLine() = default;
    CUserChatLine(const std::string& user, const std::string& message);
    // "message", then "user" when there is one.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    int32_t GetType() const override { return 208; }
    std::unique_ptr<CChatLine> Clone() const override { return std::make_unique<CUserChatLine>(*this); }
    std::string GetDisplayText() const override;

    const std::string& GetUser() const { return m_user; }

private:
    std::string m_user;
};

// A line to some players or to all ("personalmessage"): "<user>> <message>", "<user>*> <message>"
// when it goes to all, the message alone when there is no user.
class CPersonalChatLine : public CChatLine {
public:
    CPersonalChatLine() = default;
    CPersonalChatLine(const std::string& user, const std::string& message, bool toAll,
                      std::vector<std::string> recipients);
    // "message", "alluserlist", "user" when there is one, one "userslist" per recipient.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    int32_t GetType() const override { return 303; }
    std::unique_ptr<CChatLine> Clone() const override { return std::make_unique<CPersonalChatLine>(*this); }
    std::string GetDisplayText() const override;

    const std::string& GetUser() const { return m_user; }
    bool IsToAll() const { return m_toAll; }
    const std::vector<std::string>& GetRecipients() const { return m_recipients; }

private:
    bool m_toAll = false;
    std::string m_user;
    std::vector<std::string> m_recipients;
};

// A personal line that names the sender's country ("countrychat"): "<user>(<country>)*: <message>"
// when it does not go to all, "<user>(<country>): <message>" when it does; without a country name as
// a personal line.
class CCountryChatLine : public CPersonalChatLine {
public:
    CCountryChatLine() = default;
    CCountryChatLine(const std::string& user, const std::string& message, bool toAll,
                     std::vector<std::string> recipients, int32_t sender, const std::string& countryName);
    // The personal line's keys, "identity" (the sender number) and "name" (the country).
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    int32_t GetType() const override { return 339; }
    std::unique_ptr<CChatLine> Clone() const override { return std::make_unique<CCountryChatLine>(*this); }
    std::string GetDisplayText() const override;

    int32_t GetSender() const { return m_sender; }
    const std::string& GetCountryName() const { return m_countryName; }

private:
    int32_t m_sender = -1;
    std::string m_countryName;
};

// A new, empty chat line for its keyword; none for any other key.
std::unique_ptr<CChatLine> CreateChatLine(int32_t keyId);

class CChatMessageObserver {
public:
    virtual ~CChatMessageObserver() = default;
    virtual void OnChatMessage(const CChatLine& line) = 0;
};

class CChatMessageClassObservable;

class CChatBuffer : public CReferenceObject, public CObservable<CChatMessageObserver, CChatMessageClassObservable> {
public:
    // The plain line: user and text, appended to the buffer's text as "<user>> <text>".
    class CWriteToChatBuffer : public CCommand {
    public:
        CWriteToChatBuffer();
        CWriteToChatBuffer(const CChatBuffer& buffer, const std::string& text, const std::string& user);
        CWriteToChatBuffer(const CWriteToChatBuffer& other) = default;

        // The base members, "chatbuffer" (id block), "chattext", "user".
        void WriteContents(CWriter& writer) const override;
        void HandleToken(CReader& reader, int32_t kind) override;
        void Execute() override;
        int32_t GetType() const override { return TYPE_WRITE_TO_CHAT_BUFFER; }
        bool IsSessionCommand() const override { return true; }
        std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
        // The buffer exists on this machine.
        bool IsValid() const override;

        const SObjectId& GetBufferId() const { return m_buffer.GetObjectId(); }
        const std::string& GetText() const { return m_text; }
        const std::string& GetUser() const { return m_user; }

    private:
        CObjectReference<CChatBuffer> m_buffer;
        std::string m_text;
        std::string m_user;
    };

    // Registers under the id (the creating view gives the same id on every machine) and takes the
    // text buffer, whose maximum length becomes 250.
    CChatBuffer(std::unique_ptr<CTextBuffer> textBuffer, const std::string& name, const SObjectId& objectId);
    ~CChatBuffer() override;

    // Appends a copy of the line and tells every observer of it.
    void AddChatLine(const CChatLine& line);
    // Appends the text to the text buffer, on a line of its own after the first.
    void AppendLine(const std::string& text);
    void SetDisplayLines(uint16_t count) { m_displayLines = count; }
    uint16_t GetDisplayLines() const { return m_displayLines; }
    // Registers the observer with the text buffer, when there is one.
    void AddTextObserver(CTextBufferObserver* observer);

    CTextBuffer* GetTextBuffer() { return m_textBuffer.get(); }
    const CList<std::unique_ptr<CChatLine>>& GetChatLines() const { return m_chatLines; }

    // The chat buffer registered under the id, or none (also when the id names another kind of
    // object).
    static CChatBuffer* Find(const SObjectId& objectId);

private:
    std::unique_ptr<CTextBuffer> m_textBuffer;
    uint16_t m_displayLines = 5;
    bool m_firstLine = true;
    CList<std::unique_ptr<CChatLine>> m_chatLines;
};

// A structured chat line for a chat buffer.
class CChatMessageCommand : public CCommand {
public:
    CChatMessageCommand();
    // Takes the line; the command names the buffer by its id, under the given name.
    CChatMessageCommand(std::unique_ptr<CChatLine> line, const CChatBuffer& buffer, const std::string& name);
    CChatMessageCommand(const CChatMessageCommand& other);

    // The base members, "chatbuffer" (id block), then the line under its own keyword.
    void WriteContents(CWriter& writer) const override;
    // "chatbuffer" reads the id; any other key is offered to the chat line factory first: a line it
    // makes reads its block and becomes the command's line, otherwise the command has no line and the
    // key goes to the base.
    void HandleToken(CReader& reader, int32_t kind) override;
    // Adds the line to the chat buffer.
    void Execute() override;
    int32_t GetType() const override { return TYPE_CHAT_MESSAGE; }
    bool IsSessionCommand() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // The buffer exists on this machine.
    bool IsValid() const override;

    const SObjectId& GetBufferId() const { return m_buffer.GetObjectId(); }
    const CChatLine* GetLine() const { return m_line.get(); }

private:
    CObjectReference<CChatBuffer> m_buffer;
    std::unique_ptr<CChatLine> m_line;
};

// Registers the prototypes of the two chat commands: the chat message, then the chat buffer's line.
void RegisterChatCommandPrototypes();
